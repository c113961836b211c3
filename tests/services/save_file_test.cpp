// The save file: the record text, the base64 line, a write that never loses the old
// file, and a reader that takes any file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "engine/core/base64.h"
#include "services/save_file.h"
#include "tests/services/save_fixture.h"

namespace save_test {
namespace {

// Runs save_data and load_data, and the record functions save_record and load_record, against a
// save file in the fixture's own folder. A record is six fields, each closed by a bar, in the
// order name, rate_enabled, rate_count, music, sound and highScore, and the file holds it as
// base64. The tests begin with the text and a round trip, go on to records and files that are
// wrong in some way, and end with writes that fail or are cut off. Those last ones fork, so that a
// file size limit or a kill strikes a child while the parent inspects the file on the disk.
TEST_F(SaveWorld, RecordTextOfTheDefaultsAndOfOneCountedGame) {
    EXPECT_EQ(save_record(tw.world), "noone|1|0|1|1|0|");
    tracker->rate_count = 1;
    EXPECT_EQ(save_record(tw.world), "noone|1|1|1|1|0|");
    // An empty name still writes its bar, so the later fields keep their places.
    g().playerName = "";
    EXPECT_EQ(save_record(tw.world), "|1|1|1|1|0|");
}

TEST_F(SaveWorld, TheFileIsOneBase64LineWithoutALineEnd) {
    tracker->rate_count = 1;
    save_data(tw.world);
    EXPECT_EQ(readAll(savePath()), engine::base64Encode("noone|1|1|1|1|0|"));
    // The literal pins the encoding itself; the line above would still pass if the encoder changed
    // its output.
    EXPECT_EQ(readAll(savePath()), "bm9vbmV8MXwxfDF8MXwwfA==");
    EXPECT_EQ(tw.platform.journal().filesWritten, std::vector<std::string>{savePath()});
    // The folder must list the save file and nothing else once the save is done.
    EXPECT_EQ(entries(folder.path), std::vector<std::string>{"KD_save.txt"})
        << "a temporary file stayed behind";
}

// Music and sound get opposite values, so a reader or writer that swapped the two fields would be
// caught.
TEST_F(SaveWorld, AWriteAndAReadGiveBackEverySixValues) {
    g().playerName = "Zoë Ann";
    tracker->rate_enabled = 0;
    tracker->rate_count = 4;
    g().music = 0;
    g().sound = 1;
    g().highScore = 1234;
    save_data(tw.world);

    // Each of the six values is changed to something else before the read, so a field that
    // load_data skipped would show.
    g().playerName = "other";
    tracker->rate_enabled = 1;
    tracker->rate_count = 0;
    g().music = 1;
    g().sound = 0;
    g().highScore = 0;
    load_data(tw.world);
    EXPECT_EQ(g().playerName, "Zoë Ann");
    EXPECT_EQ(tracker->rate_enabled, 0);
    EXPECT_EQ(tracker->rate_count, 4);
    EXPECT_EQ(g().music, 0);
    EXPECT_EQ(g().sound, 1);
    EXPECT_EQ(g().highScore, 1234);
}

// The values before a read: none of them a default, so a kept one shows.
struct Values {
    // These values are set before the read and also stand in the expected rows for fields that
    // were refused. A count of 7 or a score of 9 in a row therefore means that the old value was
    // kept.
    std::string playerName = "before";
    int rate_enabled = 1, rate_count = 7, music = 1, sound = 0;
    double highScore = 9;
    bool operator==(const Values&) const = default;
};

// GoogleTest finds this by the namespace of its argument, so it has to stay in the same namespace
// as Values.
void PrintTo(const Values& v, std::ostream* os) {
    *os << v.playerName << "|" << v.rate_enabled << "|" << v.rate_count << "|" << v.music << "|"
        << v.sound << "|" << v.highScore;
}

struct RecordCase {
    // Becomes the last part of the test's name, so it must be unique in its list and made of
    // letters, digits and underscores.
    const char* name;
    std::string record;  // decoded record text
    Values expected;
};

// Prints the name alone, since a record may hold a NUL or bytes that are not UTF-8.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class ReadingARecord : public SaveWorld, public ::testing::WithParamInterface<RecordCase> {};

// A refused field does not stop the ones after it. "Ann|Lee|0|2|1|1|0|" gives the name Ann, keeps
// rate_enabled at 1 because of "Lee", takes count 0, keeps music at 1 because of the 2, then takes
// sound 1 and score 1; the seventh field is ignored. A field without its closing bar is not taken
// either: the 42 at the end of "missing_closing_bar" leaves the score at 9.
TEST_P(ReadingARecord, TakesTheFieldsBeforeEachBarAndKeepsWhatItCannotRead) {
    const Values before;
    g().playerName = before.playerName;
    tracker->rate_enabled = before.rate_enabled;
    tracker->rate_count = before.rate_count;
    g().music = before.music;
    g().sound = before.sound;
    g().highScore = before.highScore;
    // Encoded and written by the test itself, because save_data could not be made to write most of
    // these records.
    writeRaw(savePath(), engine::base64Encode(GetParam().record));
    load_data(tw.world);
    const Values got{g().playerName, tracker->rate_enabled, tracker->rate_count, g().music,
                     g().sound,      g().highScore};
    EXPECT_EQ(got, GetParam().expected);
}

// The limits are tested from both sides: a count of 1000000 is taken and 1000001 refused. 1e400
// does not fit a double at all, while 1e308 does and is still out of range. The name with a NUL
// needs its length of 15 spelled out, or the string would end after "An". An empty expected value,
// {}, stands for the untouched defaults of Values.
INSTANTIATE_TEST_SUITE_P(
    Records, ReadingARecord,
    ::testing::Values(
        RecordCase{"defaults", "noone|1|0|1|1|0|", {"noone", 1, 0, 1, 1, 0}},
        RecordCase{"one_counted_game", "noone|1|1|1|1|0|", {"noone", 1, 1, 1, 1, 0}},
        RecordCase{"empty_name", "|0|2|0|1|5|", {"", 0, 2, 0, 1, 5}},
        // No escape: the name ends at its bar and every later field moves up one place
        // ("Lee" is no flag, nor 2 a music flag: both keep their values).
        RecordCase{"name_with_a_bar", "Ann|Lee|0|2|1|1|0|", {"Ann", 1, 0, 1, 1, 1}},
        RecordCase{"missing_closing_bar", "bob|0|2|0|1|42", {"bob", 0, 2, 0, 1, 9}},
        RecordCase{"non_numbers", "bob|yes|two|1.5|x|1e400|", {"bob", 1, 7, 1, 0, 9}},
        RecordCase{"too_few_fields", "bob|0|", {"bob", 0, 7, 1, 0, 9}},
        RecordCase{"nothing", "", {}},
        RecordCase{"more_than_six", "bob|0|1|0|1|3|extra|7|", {"bob", 0, 1, 0, 1, 3}},
        RecordCase{"name_not_utf8", "\xff\xfe|0|1|0|1|3|", {"before", 0, 1, 0, 1, 3}},
        RecordCase{
            "name_with_a_nul", std::string("An\0n|0|1|0|1|3|", 15), {"before", 0, 1, 0, 1, 3}},
        // Flags are 0 or 1; the count and the high score are whole numbers in range.
        RecordCase{"flags_out_of_range", "bob|-1|3|2|-5|4|", {"bob", 1, 3, 1, 0, 4}},
        RecordCase{"count_and_score_too_large", "bob|0|1000001|0|1|1e308|", {"bob", 0, 7, 0, 1, 9}},
        RecordCase{"count_and_score_negative", "bob|0|-1|0|1|-1e308|", {"bob", 0, 7, 0, 1, 9}},
        RecordCase{"score_not_whole", "bob|0|2|0|1|2.5|", {"bob", 0, 2, 0, 1, 9}},
        RecordCase{"largest_taken",
                   "bob|0|1000000|0|1|999999999999999|",
                   {"bob", 0, 1000000, 0, 1, 999999999999999}}),
    [](const auto& param) { return std::string(param.param.name); });

// Calls load_record with plain text, so neither the file nor base64 plays a part. The log lines
// come in the order of the fields.
TEST_F(SaveWorld, ARefusedFieldIsNamedInTheLogWithWhatItHeld) {
    load_record(tw.world, "bob|-1|0|1|1|1e308|");
    const auto lines = tw.logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "load_data: rate_enabled \"-1\" is not 0 or 1; its value is kept");
    EXPECT_NE(lines[1].find("highScore \"1e308\""), std::string::npos) << lines[1];
}

// Files load_data must survive: each leaves every value as it was and says why.
struct DamagedCase {
    const char* name;
    // Goes to the disk as it is, without being encoded first.
    std::string content;
};

class ReadingADamagedFile : public SaveWorld, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ReadingADamagedFile, ChangesNothingAndLogs) {
    writeRaw(savePath(), GetParam().content);
    tracker->rate_count = 7;
    g().playerName = "before";
    // Drops what has been logged so far, so that the check at the end sees only what load_data
    // says.
    tw.logLines();
    load_data(tw.world);
    EXPECT_EQ(tracker->rate_count, 7);
    EXPECT_EQ(g().playerName, "before");
    EXPECT_FALSE(tw.logLines().empty());
}

// "cut_short" has 23 characters, and padded base64 comes in groups of four. "binary" gives its
// length because its first byte is a NUL. "huge" is made of a valid base64 letter and its length
// divides by four, so neither of those makes it unreadable.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadingADamagedFile,
    ::testing::Values(DamagedCase{"not_base64", "bm9vbmV8MXwx!!!fDF8MXwwfA=="},
                      DamagedCase{"cut_short", "bm9vbmV8MXwxfDF8MXwwfA="},
                      DamagedCase{"binary", std::string("\0\x01\x02\x03", 4)},
                      // A megabyte with no line end: more than the reader takes.
                      DamagedCase{"huge", std::string(1 << 20, 'A')}),
    [](const auto& param) { return std::string(param.param.name); });

// The reader stops at the first line end, so the megabyte after it does not matter; in the "huge"
// case above there is no line end to stop at.
TEST_F(SaveWorld, AHugeFileWithAGoodFirstLineIsReadFromThatLine) {
    writeRaw(savePath(), engine::base64Encode("ann|1|2|1|1|0|") + "\n" + std::string(1 << 20, 'x'));
    load_data(tw.world);
    EXPECT_EQ(g().playerName, "ann");
    EXPECT_EQ(tracker->rate_count, 2);
}

TEST_F(SaveWorld, NoFileOrAFolderInItsPlaceChangesNothing) {
    tracker->rate_count = 7;
    load_data(tw.world);
    EXPECT_EQ(tracker->rate_count, 7);
    EXPECT_TRUE(tw.logLines().empty()) << "a missing file is no failure";

    // Now something does exist at the path but cannot be read as a file, and that is logged,
    // unlike a missing file.
    std::filesystem::create_directory(savePath());
    load_data(tw.world);
    EXPECT_EQ(tracker->rate_count, 7);
    EXPECT_FALSE(tw.logLines().empty());
}

// Whatever a crash or another program left where the old writer put its temporary file
// is neither written through nor in the way: the save is a file of its own.
struct LeftoverCase {
    const char* name;
    // Puts the leftover at the path `at`; `outside` is a file in another folder that a link can
    // point to. A plain function pointer is enough because the lambdas below capture nothing.
    void (*plant)(const std::string& at, const std::string& outside);
};

class ALeftoverTemporaryFile : public SaveWorld,
                               public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(ALeftoverTemporaryFile, IsLeftAloneAndTheSaveIsWritten) {
    TempFolder elsewhere;
    const std::string outside = elsewhere.path + "/precious.txt";
    writeRaw(outside, "precious");
    const std::string stale = savePath() + ".tmp";
    GetParam().plant(stale, outside);
    // symlink_status looks at the link itself. Following it would report the target's type, or
    // nothing found for the dangling link.
    const auto planted = std::filesystem::symlink_status(stale).type();
    tracker->rate_count = 2;
    save_data(tw.world);

    EXPECT_EQ(readAll(outside), "precious") << "written through the link";
    // Had the writer used the planted link as its temporary file and renamed it into place, the
    // save itself would now be a link.
    EXPECT_EQ(std::filesystem::symlink_status(savePath()).type(),
              std::filesystem::file_type::regular);
    EXPECT_EQ(readAll(savePath()), engine::base64Encode("noone|1|2|1|1|0|"));
    EXPECT_EQ(std::filesystem::symlink_status(stale).type(), planted) << "the leftover was moved";
    EXPECT_EQ(tw.platform.journal().filesWritten, std::vector<std::string>{savePath()});
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, ALeftoverTemporaryFile,
    ::testing::Values(
        LeftoverCase{"link_to_a_file_outside",
                     [](const std::string& at, const std::string& outside) {
                         std::filesystem::create_symlink(outside, at);
                     }},
        LeftoverCase{"dangling_link",
                     [](const std::string& at, const std::string& outside) {
                         // A link may be made to a target that does not exist, and here nothing is
                         // ever created under that name beforehand.
                         std::filesystem::create_symlink(outside + ".gone", at);
                     }},
        LeftoverCase{"stale_file",
                     [](const std::string& at, const std::string&) { writeRaw(at, "half a sa"); }},
        LeftoverCase{"folder", [](const std::string& at,
                                  const std::string&) { std::filesystem::create_directory(at); }}),
    [](const auto& param) { return std::string(param.param.name); });

// Makes `folder` refuse new files, even to root (immutable), or says it cannot.
bool lockFolder(const std::string& folder, bool on) {
    // Removing the write permission stops an ordinary user but not root, who passes over
    // permission bits; hence the immutable attribute below.
    if (geteuid() != 0) return ::chmod(folder.c_str(), on ? 0555 : 0755) == 0;
    const std::string command =
        std::string("chattr ") + (on ? "+i " : "-i ") + folder + " 2>/dev/null";
    // False if chattr is absent or the file system does not support the attribute; the test that
    // calls this then skips itself.
    return std::system(command.c_str()) == 0;
}

TEST_F(SaveWorld, AFailedWriteLogsWhyAndLeavesTheOldFile) {
    save_data(tw.world);
    const std::string old = readAll(savePath());
    // The first save has already entered its path here, and the check below expects an empty list
    // after the failed one.
    tw.platform.journal().filesWritten.clear();
    tw.logLines();
    tracker->rate_count = 3;

    if (!lockFolder(folder.path, true)) GTEST_SKIP() << "cannot make a folder unwritable here";
    save_data(tw.world);
    // Unlocked before any check, because an ASSERT that fails leaves the test at once and a locked
    // folder could not be cleaned up.
    lockFolder(folder.path, false);
    EXPECT_EQ(readAll(savePath()), old);
    EXPECT_TRUE(tw.platform.journal().filesWritten.empty());
    const auto lines = tw.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot write"), std::string::npos) << lines[0];
    // The reason depends on how the folder was locked: missing write permission gives "Permission
    // denied", the immutable attribute "Operation not permitted".
    EXPECT_TRUE(lines[0].find("Permission denied") != std::string::npos ||
                lines[0].find("not permitted") != std::string::npos)
        << "the reason: " << lines[0];
}

TEST_F(SaveWorld, AFolderInTheFilesPlaceOrNoFolderAtAllFailsTheWrite) {
    // A file cannot take the place of a folder, so the save has to fail without leaving a
    // temporary file next to it.
    std::filesystem::create_directory(savePath());
    save_data(tw.world);
    EXPECT_TRUE(std::filesystem::is_directory(savePath()));
    EXPECT_EQ(entries(folder.path), std::vector<std::string>{"KD_save.txt"});
    tw.platform.fileArea_ = folder.path + "/missing/";
    save_data(tw.world);
    EXPECT_TRUE(tw.platform.journal().filesWritten.empty());
    const auto lines = tw.logLines();
    // One line for each of the two failed saves; the second belongs to the missing folder.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("No such file"), std::string::npos) << lines[1];
}

// A file area that cannot be written: the player sees a notice at every failed save,
// the terminal hears of it once a run (a restart included), the log every time.
TEST_F(SaveWorld, AFailedSaveIsANoticeEachTimeAndATerminalLineOnce) {
    tw.log.warningsOnly();  // as a run whose log file could not be opened: the terminal shows
    tw.platform.fileArea_ = folder.path + "/missing/";
    ::testing::internal::CaptureStderr();
    save_data(tw.world);
    tw.world.restart();
    tw.frames(1);
    // Proves that the restart took effect in the frame just run; otherwise the second save would
    // not test what survives a restart.
    ASSERT_FALSE(tw.world.exists<o_rate_init>()) << "no restart happened";
    // The old tracker went with the restart, so the fixture's pointer must be set to a new one
    // before it is used again.
    tracker = tw.world.create<o_rate_init>(0, 0);
    save_data(tw.world);
    const std::string terminal = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(
        tw.platform.journal().notices,
        (std::vector<std::string>{"The game could not be saved", "The game could not be saved"}));
    // rfind with position 0 can match only at the start, so a result of 0 means that the output
    // begins with this text.
    EXPECT_EQ(terminal.rfind("petals: the game could not be saved: cannot write " +
                                 tw.platform.fileArea_ + "KD_save.txt",
                             0),
              0u)
        << terminal;
    // Two failed saves but a single line end, so the second failure stayed off the terminal.
    EXPECT_EQ(std::count(terminal.begin(), terminal.end(), '\n'), 1) << terminal;
    EXPECT_NE(terminal.find("No such file or directory"), std::string::npos) << terminal;
    const auto lines = tw.logLines();
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("cannot write") != std::string::npos; }),
              2);
}

TEST_F(SaveWorld, ADiskThatFillsDuringTheWriteLeavesTheOldFile) {
    save_data(tw.world);
    const std::string old = readAll(savePath());
    // A child whose files may not grow past 4 bytes: the write fails half-way, as on a
    // full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when it passes the file size limit. Ignored, it
        // lets the write return an error that save_data can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The encoded record is longer than 4 bytes, so the write is cut off part of the way
        // through.
        rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        tracker->rate_count = 5;
        save_data(tw.world);
        const auto lines = tw.logLines();
        // _exit runs no destructors or exit handlers, so the child does not tidy up things it
        // shares with the parent. Its exit status carries the result: 0 if exactly one line was
        // logged and it names the failed write.
        _exit(lines.size() == 1 && lines[0].find("cannot write") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to trust, so WIFEXITED is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure was not logged";
    EXPECT_EQ(readAll(savePath()), old);
    EXPECT_EQ(entries(folder.path), std::vector<std::string>{"KD_save.txt"});
}

// A process saving in a loop is killed at random moments; every time, the file on the
// disk is a whole save of six fields.
TEST_F(SaveWorld, KilledAtAnyMomentTheFileIsAlwaysAWholeSave) {
    // Makes sure a whole file exists even if the first child is killed before it has saved
    // anything.
    save_data(tw.world);
    // A fixed seed repeats the same delays, though where in a write each kill lands still depends
    // on timing.
    std::srand(7);
    constexpr int kKills = 300;
    int midWrite = 0;
    std::size_t files = 1;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                tracker->rate_count = n;
                // The name's length runs from 0 to 49 and starts over, so successive saves differ
                // in size and a mixture of two would be noticed.
                g().playerName = std::string(static_cast<std::size_t>(n % 50), 'a');
                save_data(tw.world);
                // The loop has no end, and the journal would otherwise grow with each save.
                tw.platform.journal().filesWritten.clear();
            }
        }
        // Waits between 200 and 3199 microseconds.
        usleep(static_cast<useconds_t>(200 + std::rand() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once this returns the child is gone, so nothing can change the folder while it is being
        // examined.
        waitpid(child, &status, 0);
        // A new temporary file left behind shows the kill came in the middle of a write.
        const std::size_t now = entries(folder.path).size();
        // Leftovers stay in the folder from one round to the next, so the count is compared with
        // the previous round's and not with 1.
        if (now > files) ++midWrite;
        files = now;
        const auto record = engine::base64Decode(readAll(savePath()));
        ASSERT_TRUE(record) << "after kill " << kill << " the file is not base64";
        // Six bars mean six closed fields; a record cut short would have fewer.
        EXPECT_EQ(std::count(record->begin(), record->end(), '|'), 6)
            << "after kill " << kill << ": " << *record;
    }
    EXPECT_GT(midWrite, 0) << "no kill came during a write; the test proves nothing";
    RecordProperty("kills_during_a_write", midWrite);
}

}  // namespace
}  // namespace save_test
