// A bank that reads each sprite on first use (a build without helper threads) holds
// the same sprites as one that reads them all ahead, whichever order they are asked in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/sprite.h"

namespace {

namespace fs = std::filesystem;

// Compares sprite banks filled in the two reading modes, first on the built assets and then on
// small folders made for the test. Each bank comes from one helper that starts the loading,
// finishes it and passes back the count that finishing returns. Sprites are then fetched by name
// and compared in pairs, frame by frame. Both banks of a comparison write to one log, and since
// taking its lines empties it, a check on the log sees what was said since the last take.
std::unique_ptr<engine::SpriteBank> bankOf(const std::string& dir, engine::SpriteBank::Reading how,
                                           engine::Log& log, int& count) {
    auto bank = std::make_unique<engine::SpriteBank>();
    bank->startLoading(dir, how);
    count = bank->finishLoading(nullptr, log);
    return bank;
}

// The ASSERT checks return from this helper and not from the test that called it, so a mismatch in
// one sprite still lets the test go on to the next. The one on the frame count also guards the
// loop below, which indexes both sprites by the frames of the first.
void expectSame(const engine::Sprite& a, const engine::Sprite& b) {
    SCOPED_TRACE(a.name());
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    EXPECT_EQ(a.originX(), b.originX());
    EXPECT_EQ(a.originY(), b.originY());
    ASSERT_EQ(a.frameCount(), b.frameCount());
    EXPECT_EQ(a.maskBounds().left, b.maskBounds().left);
    EXPECT_EQ(a.maskBounds().top, b.maskBounds().top);
    EXPECT_EQ(a.maskBounds().right, b.maskBounds().right);
    EXPECT_EQ(a.maskBounds().bottom, b.maskBounds().bottom);
    for (int k = 0; k < a.frameCount(); ++k) {
        EXPECT_EQ(a.frame(k).mask, b.frame(k).mask) << "frame " << k;
        EXPECT_EQ(a.frame(k).solid, b.frame(k).solid) << "frame " << k;
        EXPECT_EQ(a.frame(k).opaque, b.frame(k).opaque) << "frame " << k;
    }
}

TEST(ReadingOnFirstUse, GivesTheSpritesOfAReadAheadInAnyOrder) {
    engine::Log log;
    log.toStderr(false);
    int ahead = 0, onUse = 0;
    auto all = bankOf(PETALS_ASSET_DIR, engine::SpriteBank::Reading::Ahead, log, ahead);
    auto lazy = bankOf(PETALS_ASSET_DIR, engine::SpriteBank::Reading::OnFirstUse, log, onUse);
    // The lazy bank must give the full count although it has read no sprite yet.
    EXPECT_EQ(onUse, ahead);
    const std::vector<std::string> names = all->names();
    ASSERT_GT(names.size(), 2u);
    EXPECT_EQ(lazy->names(), names) << "a sprite not read yet is still a name of the bank";
    // Half asked for one by one, from the end; the rest read together.
    for (std::size_t i = names.size(); i-- > names.size() / 2;) {
        // With 5 names the loop visits indexes 4, 3 and 2 and leaves 0 and 1, which is the 5 / 2 =
        // 2 that readWaiting() must report below.
        const engine::Sprite* read = lazy->find(names[i]);
        ASSERT_NE(read, nullptr) << names[i];
        expectSame(*all->find(names[i]), *read);
        // Compares addresses, not contents: a second find() must return the same object, so a
        // pointer taken earlier still matches.
        EXPECT_EQ(lazy->find(names[i]), read) << "read once, kept";
    }
    EXPECT_EQ(lazy->readWaiting(), int(names.size() / 2));
    // The first call left nothing waiting, so a repeat has nothing to read.
    EXPECT_EQ(lazy->readWaiting(), 0);
    for (const std::string& name : names) {
        ASSERT_NE(lazy->find(name), nullptr) << name;
        expectSame(*all->find(name), *lazy->find(name));
    }
    EXPECT_EQ(lazy->names(), names);
    EXPECT_TRUE(log.take().empty());
}

// A page's pack leaves out the SVGs that were baked: the baked pictures alone give every
// sprite with all its frames.
TEST(ReadingBakedOnly, GivesTheSpritesOfTheWholeArt) {
    const fs::path dir = fs::path(::testing::TempDir()) / "sprite_reading_baked_only";
    // The folder's name is fixed, so a run that stopped at an ASSERT before the last line may have
    // left its files here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(PETALS_ASSET_DIR) / "sprites", dir / "sprites", fs::copy_options::recursive);
    // The paths are gathered first and removed afterwards, so the folder does not change under the
    // iterator that walks it.
    std::vector<fs::path> svgs;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".svg") svgs.push_back(entry.path());
    for (const fs::path& svg : svgs) fs::remove(svg);
    // Without SVGs in the copy, nothing would have been removed and the comparison would prove
    // nothing about baked pictures.
    ASSERT_GT(svgs.size(), 2u);
    engine::Log log;
    log.toStderr(false);
    int whole = 0, baked = 0;
    auto all = bankOf(PETALS_ASSET_DIR, engine::SpriteBank::Reading::Ahead, log, whole);
    auto pack = bankOf(dir.string(), engine::SpriteBank::Reading::OnFirstUse, log, baked);
    EXPECT_EQ(baked, whole);
    for (const std::string& name : all->names()) {
        const engine::Sprite* read = pack->find(name);
        ASSERT_NE(read, nullptr) << name;
        expectSame(*all->find(name), *read);
    }
    EXPECT_TRUE(log.take().empty());
    fs::remove_all(dir);
}

// A folder of three sprites: `good`, `other` and `broken` (an SVG that cannot be drawn).
class ReadingFixture : public ::testing::Test {
protected:
    // The folder is named after the running test, so the tests of this fixture do not share files.
    // The bank is opened last, once the pictures and the manifest are on disk.
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("sprite_reading_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6">)"
                                R"(<rect x="2" y="1" width="4" height="4" fill="#f00"/></svg>)";
        write("good/0.svg", svg);
        write("other/0.svg", svg);
        // Not an SVG that SDL_image can draw (one cut short leaks in SDL_image's parser).
        write("broken/0.svg", "<html/>");
        // The last number of a line is the sprite's vertical origin: `good 1 2` gives the
        // originY() of 2 that the first test expects.
        write("manifest.txt", "good 1 2\nbroken 0 0\nother 3 4\n");
        log_.toStderr(false);
        bank_ = bankOf(dir_.string(), engine::SpriteBank::Reading::OnFirstUse, log_, count_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        const fs::path file = dir_ / "sprites" / name;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a bank can read it.
        std::ofstream(file) << text;
    }
    fs::path dir_;
    engine::Log log_;
    std::unique_ptr<engine::SpriteBank> bank_;
    int count_ = 0;
};

TEST_F(ReadingFixture, ASpriteThatCannotBeReadIsSaidWhenItIsAskedFor) {
    // The broken sprite counts too, since its picture has not been tried yet.
    EXPECT_EQ(count_, 3);
    EXPECT_TRUE(log_.take().empty()) << "nothing is read before it is asked for";
    const engine::Sprite* good = bank_->find("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->width(), 8);
    EXPECT_EQ(good->originY(), 2);
    // The rectangle covers columns 2 to 5 and rows 1 to 4, so (3, 2) falls on it and (0, 0) beside
    // it.
    EXPECT_TRUE(good->solidAt(0, 3, 2));
    EXPECT_FALSE(good->solidAt(0, 0, 0));
    EXPECT_TRUE(log_.take().empty());
    EXPECT_EQ(bank_->find("broken"), nullptr);
    const std::vector<std::string> lines = log_.take();
    // Stops here on another count, as the next checks index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("cannot read"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "sprites: broken has no frames");
    EXPECT_EQ(bank_->find("broken"), nullptr);
    EXPECT_TRUE(log_.take().empty()) << "said once";
    EXPECT_EQ(bank_->find("missing"), nullptr);
}

TEST_F(ReadingFixture, ASpriteAddedOrRemovedBeforeItIsReadStaysSo) {
    auto made = std::make_unique<engine::Sprite>("other", 2, 2, 0, 0);
    // The bank takes ownership of the sprite; the returned pointer is kept to check that a later
    // read does not replace it.
    const engine::Sprite* added = bank_->add(std::move(made));
    bank_->remove("good");
    // Of three waiting sprites one was added by hand and one removed, which leaves one. It is
    // counted although its reading fails, and its name is gone from names() afterwards.
    EXPECT_EQ(bank_->readWaiting(), 1) << "only the broken one was still waiting";
    EXPECT_EQ(bank_->find("other"), added);
    EXPECT_EQ(bank_->find("good"), nullptr);
    EXPECT_EQ(bank_->names(), std::vector<std::string>{"other"});
}

}  // namespace
