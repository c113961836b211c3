/*
 * Writes the whole table of globals to a field sink, one call for each member, so a dump shows the
 * game's state under the names the code uses.
 */
#include "shell/globals.h"

#include "engine/core/fields.h"

// The list is kept by hand, in the order of the declarations: a new global is missing from dumps
// until it gets a line here. Each name is a string of its own, so renaming a member does not
// rename its field.
void Globals::describe(engine::FieldSink& out) const {
    out.colourTable("md_color", md_color);
    out.colour("petal_color", petal_color);
    out.text("love_name", love_name);
    out.number("loves_you", loves_you);
    out.number("petals_started", petals_started);
    out.text("saveFileName", saveFileName);
    out.text("rate_page", rate_page);
    out.text("pub_location", pub_location);
    out.text("facebook_page", facebook_page);
    out.text("playerName", playerName);
    out.number("music", music);
    out.number("sound", sound);
    out.number("highScore", highScore);
    out.text("admob_interstitial", admob_interstitial);
    out.text("admob_banner", admob_banner);
    out.number("admob_interstitial_ready", admob_interstitial_ready);
    out.number("interstitial_timer", interstitial_timer);
    out.number("interstitial_count", interstitial_count);
    out.number("interstitial_timer_curr", interstitial_timer_curr);
    out.number("interstitial_count_curr", interstitial_count_curr);
    out.number("internet", internet);
    // This one may hold a number or a text, so describeValue picks the kind of field at run time.
    describeValue(out, "ads_error", ads_error);
    out.text("ads_result1", ads_result1);
    out.text("ads_result2", ads_result2);
    out.text("ads_result3", ads_result3);
    out.number("admob_rewarded_ready", admob_rewarded_ready);
    out.number("bLeftX", bLeftX);
    out.number("bRightX", bRightX);
    out.number("bUpY", bUpY);
    out.number("bDownY", bDownY);
    out.number("appScale", appScale);
    out.number("width", width);
    out.number("height", height);
    out.number("display_w", display_w);
    out.number("display_h", display_h);
    out.number("txt_dismised", txt_dismised);
    out.number("col_selected", col_selected);
    out.number("col_dismised", col_dismised);
    out.texts("arr", arr);
}
