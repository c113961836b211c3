// Small files of the file area, written so that no moment of failure loses them and
// read so that no file, however damaged or large, can hurt the reader.
//
// writeFileAtomic: the content goes to a new temporary file beside the target
// ("<target>.<8 random letters>.tmp", made with O_EXCL | O_NOFOLLOW, so it is never a
// file or a link that was there before), is flushed to the disk (fsync), renamed over
// the target and the folder is flushed too; a crash, a kill or a full disk at any moment
// leaves either the old file or the new one whole. A crash may leave its temporary file
// behind; later writes never use it.
// readFileBounded: reads at most a given number of bytes of a regular file.
//
// POSIX calls (Linux, Android, macOS, iOS); a Windows port needs its own branch
// (FlushFileBuffers and MoveFileEx with MOVEFILE_WRITE_THROUGH).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `content` atomically. On failure returns false with the reason
// in `error` ("<step>: <system message>"); the old file, if any, is left as it was and
// no temporary file stays behind.
bool writeFileAtomic(const std::string& path, std::string_view content, std::string& error);

struct ReadResult {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    std::string content;     // the bytes read (at most the bound)
    bool truncated = false;  // the file holds more than the bound
    std::string error;       // why it failed
};

// Reads up to `maxBytes` of `path`. Missing when there is no such file; Failed (with
// the reason) for anything that is not a regular file (a folder, a device) or cannot be
// read.
ReadResult readFileBounded(const std::string& path, std::size_t maxBytes);

}  // namespace engine
