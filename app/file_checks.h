// The files a run is told to read and write (--input, --log, --dump), checked before
// frame 1: one file named twice would have the run read what it overwrites, or two
// writers interleave in one file.
#pragma once

#include <string>

#include "app/cli.h"

// Whether `a` and `b` name the same file: by the file system where both exist, by their
// normalised absolute paths otherwise.
bool sameFile(const std::string& a, const std::string& b);

// Why the files of `options` cannot be used as given (the same file under two options,
// an --input that is a folder), or "" when they can.
std::string checkRunFiles(const CommandLine& options);
