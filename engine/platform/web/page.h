// The page the browser build runs in, as the app at the top needs it: the query of its
// address, its origin, and a message shown in the page in place of the game.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine::web {

// The query parameters of the page's address, in order, decoded ("?seed=3&autoplay"
// gives ("seed", "3"), ("autoplay", "")).
std::vector<std::pair<std::string, std::string>> pageQuery();
// "https://example.org": where the page came from.
std::string pageOrigin();
// Shows `text` in the page, as a terminal would show it, in place of the game.
void showMessage(const std::string& text);
// Shows what the run has written to its standard error so far, the same way.
void showOutput();

}  // namespace engine::web
