// The save file: six values in one line of base64 text, "KD_save.txt" (the global
// saveFileName) in the file area. The decoded record is the six fields, each followed
// by "|": playerName, rate_enabled and rate_count of the rate tracker, music, sound,
// highScore; whole numbers as plain decimal ("noone|1|0|1|1|0|"). A name is written as
// its UTF-8 bytes.
//
// save_data replaces the file atomically (engine/platform/files.h): a failed write
// leaves the old file as it was, is logged with its reason, shows the notice "The game
// could not be saved" and, the first time in a run, is a warning on the terminal; each
// successful write is listed in the journal's filesWritten. load_data is the format's reader;
// start-up does not call it. It takes any file: what it cannot read leaves that value as it was,
// and the log names the field it refused. It takes a name of UTF-8 text without NUL, the flags
// rate_enabled, music and sound as 0 or 1, rate_count as a whole number from 0 to kSaveMaxCount and
// highScore as one from 0 to kSaveMaxScore.
#pragma once

#include <string>

#include "engine/core/world.h"

// The most load_data reads of the file; a save is a few dozen bytes.
inline constexpr std::size_t kSaveReadLimit = 64 * 1024;
// The largest count of games and high score load_data takes: far beyond any real play,
// and every whole number up to them is written as plain decimal and read back exactly.
inline constexpr int kSaveMaxCount = 1000000;
inline constexpr double kSaveMaxScore = 999999999999999.0;

// The record text of the six current values (the rate tracker's, or nothing without one).
std::string save_record(engine::World& world);
// Writes the save file from the current values.
void save_data(engine::World& world);
// Reads the save file back into the six places; nothing changes when it is missing.
void load_data(engine::World& world);
// Assigns the fields of a decoded record text in order, as load_data does: the text
// before each "|" is a field, text after the last "|" is none; a field that is missing
// or out of range leaves its value. Returns the number of fields taken.
int load_record(engine::World& world, const std::string& record);
