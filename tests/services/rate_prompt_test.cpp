// The rate prompt's state table, driven as sequences of events through the real tracker,
// checker and rate button: games, answers (in the order the questions were asked, or
// one arriving out of turn) and taps on the rate button.
#include <gtest/gtest.h>

#include "engine/core/base64.h"
#include "engine/platform/platform.h"
#include "services/o_rate_checker.h"
#include "services/save_file.h"
#include "tests/services/save_fixture.h"
#include "ui/o_rate_button.h"

namespace save_test {
namespace {

struct Outcome {
    int rate_enabled, rate_count, dialog_started;
    int asked;   // questions asked in all
    int opened;  // rate pages opened
    int saves;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "enabled " << o.rate_enabled << " count " << o.rate_count << " pending "
        << o.dialog_started << " asked " << o.asked << " opened " << o.opened << " saves "
        << o.saves;
}

struct RateCase {
    const char* name;
    // G a game's first petal; y / n the question showing is answered (the oldest
    // first); L "no" for the latest question arrives before the others' answers;
    // B a tap on the rate button.
    const char* events;
    Outcome expected;
};

class RatePrompt : public SaveWorld, public ::testing::WithParamInterface<RateCase> {
protected:
    void deliverAnswers() {
        for (const engine::AsyncEvent& e : tw.platform.takeAsync())
            if (e.kind == engine::AsyncKind::DialogResult)
                tw.world.deliver(&engine::Instance::onDialogResult, e.result);
    }
    void play(char event) {
        switch (event) {
            case 'G':
                // A checker per game; it goes with its flower room.
                tw.world.create<o_rate_checker>(0, 0)->destroy();
                break;
            case 'y':
            case 'n':
                tw.platform.questions().answer(event == 'y');
                deliverAnswers();
                break;
            case 'L': {
                engine::AsyncResult late;
                late.id = tracker->msg;
                late.status = 0;
                tw.world.deliver(&engine::Instance::onDialogResult, late);
                break;
            }
            case 'B': {
                auto* button = tw.world.create<o_rate_button>(400, 400);
                tw.frames(31);
                tw.press(button->x, button->y);
                tw.release(button->x, button->y);
                button->destroy();
                break;
            }
        }
        tw.frames(1);
    }
};

TEST_P(RatePrompt, FollowsTheStateTable) {
    globals(tw.world).rate_page = "market://details?id=test.app";
    globals(tw.world).bDownY = 500;
    for (const char* e = GetParam().events; *e; ++e) play(*e);
    const engine::Journal& journal = tw.platform.journal();
    int asked = 0;
    for (const engine::Record& r : journal.dialogs) {
        if (!r.find("asked")) continue;
        ++asked;
        EXPECT_EQ(std::get<std::string>(*r.find("text")),
                  "If you like this app please rate us with 5 stars. Thanks!");
    }
    const Outcome got{tracker->rate_enabled,
                      tracker->rate_count,
                      tracker->dialog_started,
                      asked,
                      static_cast<int>(std::count(journal.opened.begin(), journal.opened.end(),
                                                  "market://details?id=test.app")),
                      static_cast<int>(journal.filesWritten.size())};
    EXPECT_EQ(got, GetParam().expected);
    if (got.saves > 0) {
        EXPECT_EQ(engine::base64Decode(readAll(savePath())), save_record(tw.world))
            << "the file holds the state as it ended";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RatePrompt,
    ::testing::Values(
        RateCase{"first_two_games_count_without_asking", "GG", {1, 2, 0, 0, 0, 2}},
        RateCase{"the_third_game_asks", "GGG", {1, 3, 1, 1, 0, 3}},
        RateCase{"yes_opens_the_page_and_switches_off", "GGGyGGG", {0, 0, 0, 1, 1, 4}},
        RateCase{"no_starts_the_count_again", "GGGnGG", {1, 2, 0, 1, 0, 6}},
        RateCase{"after_no_three_more_games_ask_again", "GGGnGGG", {1, 3, 1, 2, 0, 7}},
        RateCase{"the_rate_button_before_the_third_game", "GGBGGG", {0, 0, 0, 0, 1, 3}},
        // Switched off with the question pending: its yes opens the page once more.
        RateCase{"the_rate_button_while_asking_then_yes", "GGGBy", {0, 0, 0, 1, 2, 5}},
        RateCase{"the_rate_button_while_asking_then_no", "GGGBn", {0, 0, 0, 1, 1, 5}},
        // A second question before the first answer: the first answer no longer matches
        // and only clears the flag; the second then finds none pending.
        RateCase{"two_questions_answered_in_turn", "GGGGyy", {1, 4, 0, 2, 0, 4}},
        RateCase{"after_two_stale_answers_the_next_game_asks", "GGGGnnG", {1, 5, 1, 3, 0, 5}},
        // The second answer comes first: handled; the first is then ignored.
        RateCase{"the_latest_answer_first", "GGGGLy", {1, 0, 0, 2, 0, 5}},
        RateCase{"an_answer_with_no_question_pending", "GGLn", {1, 2, 0, 0, 0, 2}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace save_test
