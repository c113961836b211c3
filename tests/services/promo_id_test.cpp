// The check of a promoted app's identifier before it goes into a store address.
#include <gtest/gtest.h>

#include <string>

#include "services/promo_id.h"

namespace {

// Feeds check_promo_id raw answers for two store forms and compares both parts of the PromoId it
// returns. An accepted answer comes back in id with an empty problem; a refused one leaves id
// empty and puts the reason in problem. The refusal cases pass their answers through
// printable_answer for the failure trace, and the last test pins down that function's escaping and
// shortening on its own.
constexpr PromoIdForm kPackage = PromoIdForm::PackageName;
constexpr PromoIdForm kAppStore = PromoIdForm::AppStore;

// Blanks, tabs and line ends go from both ends, while letter case, digits and underscores stay as
// given. The longest cases sit right on the limits: "a." plus 148 letters makes 150 characters,
// and "id" may be followed by 15 digits. One more of either is refused in the next test.
TEST(PromoId, EachStoresOwnFormPassesWithoutTheBlanksAroundIt) {
    const struct {
        PromoIdForm form;
        std::string answer, id;
    } cases[] = {
        {kPackage, "com.petals.daisy", "com.petals.daisy"},
        {kPackage, "a.b", "a.b"},
        {kPackage, "Com.Petals_2.x9_", "Com.Petals_2.x9_"},
        {kPackage, "com.petals.daisy\n", "com.petals.daisy"},
        {kPackage, " \t\r\ncom.petals.daisy \r\n", "com.petals.daisy"},
        {kPackage, "a." + std::string(148, 'b'), "a." + std::string(148, 'b')},  // 150 characters
        {kAppStore, "id284882215", "id284882215"},
        {kAppStore, "id284882215\r\n", "id284882215"},
        {kAppStore, "id1", "id1"},
        {kAppStore, "id" + std::string(15, '9'), "id" + std::string(15, '9')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const PromoId checked = check_promo_id(c.answer, c.form);
        EXPECT_EQ(checked.id, c.id);
        EXPECT_EQ(checked.problem, "");
    }
}

// The wording also fixes which rule speaks first when several are broken. "com.petals/../x" has an
// empty part between its dots as well, yet the report is about the character. Trimming comes
// before the emptiness check, so " \n " counts as empty, but a line end inside an answer is
// refused rather than removed.
TEST(PromoId, AnythingThatCouldChangeTheAddressIsRefused) {
    const struct {
        PromoIdForm form;
        std::string answer;
        // The whole message is compared, so a change of wording in the checker has to be made here
        // too.
        const char* problem;
    } cases[] = {
        {kPackage, "", "is empty"},
        {kPackage, " \n ", "is empty"},
        {kPackage, "comPetalsDaisy", "has fewer than two parts"},
        {kPackage, "com.petals.", "has an empty part"},
        {kPackage, ".com.petals", "has an empty part"},
        {kPackage, "com..petals", "has an empty part"},
        {kPackage, "com.9petals", "has a part that does not begin with a letter"},
        {kPackage, "com._petals", "has a part that does not begin with a letter"},
        {kPackage, "com.petals daisy", "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, "com.petals\ndaisy",
         "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, "com.petals?daisy", "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, "com.petals#daisy", "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, "com.petals/../x", "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, "com.petals%2Fdaisy",
         "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, "com.petals&id=x", "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, "com.p\xc3\xa9tals.daisy",
         "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, std::string("com.petals\0x", 12),
         "holds a character other than letters, digits, '_' and '.'"},
        {kPackage, "a." + std::string(149, 'b'), "is longer than 150 characters"},
        {kPackage, "id284882215", "has fewer than two parts"},  // the App Store's form
        {kAppStore, "", "is empty"},
        {kAppStore, "com.petals.daisy", "does not begin with \"id\""},  // Google Play's form
        {kAppStore, "ID284882215", "does not begin with \"id\""},
        {kAppStore, "284882215", "does not begin with \"id\""},
        {kAppStore, "id", "has no number after \"id\""},
        {kAppStore, "id 284882215", "holds a character other than digits after \"id\""},
        {kAppStore, "id-284882215", "holds a character other than digits after \"id\""},
        {kAppStore, "id284882215?mt=8", "holds a character other than digits after \"id\""},
        {kAppStore, "id284882215/../x", "holds a character other than digits after \"id\""},
        {kAppStore, "id2848\n82215", "holds a character other than digits after \"id\""},
        {kAppStore, "id\xd9\xa1\xd9\xa2", "holds a character other than digits after \"id\""},
        {kAppStore, "id0284882215", "has a number beginning with 0"},
        {kAppStore, "id" + std::string(16, '9'), "has a number longer than 15 digits"},
    };
    for (const auto& c : cases) {
        // These answers hold line ends, a NUL and bytes outside ASCII, which would garble the
        // trace if shown raw.
        SCOPED_TRACE(printable_answer(c.answer));
        const PromoId checked = check_promo_id(c.answer, c.form);
        // A refused answer must not leave a partly checked id behind for a caller to use.
        EXPECT_EQ(checked.id, "");
        EXPECT_EQ(checked.problem, c.problem);
    }
}

// A backslash is doubled so that an escape can be told from the same characters typed in the
// answer. Bytes outside printable ASCII become \x and two hex digits, one byte at a time, so the
// two bytes of an accented letter give two escapes. Of 70 characters the first 60 are kept and
// "..." follows.
TEST(PromoId, AnswersGoToTheLogAsOnePrintableLine) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"com.petals.daisy", "com.petals.daisy"},
        {"a b\n\r\t\\", "a b\\n\\r\\t\\\\"},
        {"\xc3\xa9\x01\x7f", "\\xc3\\xa9\\x01\\x7f"},
        {std::string(70, 'x'), std::string(60, 'x') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(printable_answer(c.text), c.shown);
}

}  // namespace
