// The check of a promoted app's identifier before it goes into a store address.
#include <gtest/gtest.h>

#include <string>

#include "services/promo_id.h"

namespace {

TEST(PromoId, WellFormedPackageNamesPassWithoutTheBlanksAroundThem) {
    const struct {
        std::string answer, id;
    } cases[] = {
        {"com.petals.daisy", "com.petals.daisy"},
        {"a.b", "a.b"},
        {"Com.Petals_2.x9_", "Com.Petals_2.x9_"},
        {"com.petals.daisy\n", "com.petals.daisy"},
        {" \t\r\ncom.petals.daisy \r\n", "com.petals.daisy"},
        {"a." + std::string(148, 'b'), "a." + std::string(148, 'b')},  // 150 characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const PromoId checked = check_promo_id(c.answer);
        EXPECT_EQ(checked.id, c.id);
        EXPECT_EQ(checked.problem, "");
    }
}

TEST(PromoId, AnythingThatCouldChangeTheAddressIsRefused) {
    const struct {
        std::string answer;
        const char* problem;
    } cases[] = {
        {"", "is empty"},
        {" \n ", "is empty"},
        {"comPetalsDaisy", "has fewer than two parts"},
        {"com.petals.", "has an empty part"},
        {".com.petals", "has an empty part"},
        {"com..petals", "has an empty part"},
        {"com.9petals", "has a part that does not begin with a letter"},
        {"com._petals", "has a part that does not begin with a letter"},
        {"com.petals daisy", "holds a character other than letters, digits, '_' and '.'"},
        {"com.petals\ndaisy", "holds a character other than letters, digits, '_' and '.'"},
        {"com.petals?daisy", "holds a character other than letters, digits, '_' and '.'"},
        {"com.petals#daisy", "holds a character other than letters, digits, '_' and '.'"},
        {"com.petals/../x", "holds a character other than letters, digits, '_' and '.'"},
        {"com.petals%2Fdaisy", "holds a character other than letters, digits, '_' and '.'"},
        {"com.petals&id=x", "holds a character other than letters, digits, '_' and '.'"},
        {"com.p\xc3\xa9tals.daisy", "holds a character other than letters, digits, '_' and '.'"},
        {std::string("com.petals\0x", 12),
         "holds a character other than letters, digits, '_' and '.'"},
        {"a." + std::string(149, 'b'), "is longer than 150 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(printable_answer(c.answer));
        const PromoId checked = check_promo_id(c.answer);
        EXPECT_EQ(checked.id, "");
        EXPECT_EQ(checked.problem, c.problem);
    }
}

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
