#pragma once
// Every file the game reads from outside the program (board, level and asset
// files, pictures, sounds, fonts) is opened here: only a regular file (a
// directory, a FIFO or a device is refused without being read) of at most a
// bounded size, so a name linked to /dev/zero or to a pipe cannot make the
// game wait or read without end. Outside text quoted in a message goes
// through Printable, so a file cannot forge log lines or drive a terminal.
#include <cstddef>
#include <string>
#include <string_view>

// Far above any real text: the largest board (64 x 64 cells) stores about
// 400 kB, real level files are below 20 kB. The parsed tree takes about 40
// times the text, so this also bounds the memory a hostile text can take.
inline constexpr size_t kMaxOutsideTextBytes = 2u << 20;
// The art: the largest generated picture is below 150 kB, the music loop
// 1.4 MB, the colour emoji font 11 MB.
inline constexpr size_t kMaxSpriteFileBytes = 8u << 20;
inline constexpr size_t kMaxSoundFileBytes = 16u << 20;
inline constexpr size_t kMaxFontFileBytes = 32u << 20;
inline constexpr size_t kMaxSliceFileBytes = 4096;

// Opens a file from outside for reading: a descriptor of a regular file of at
// most `maxBytes` (the caller closes it), or -1 with `fault` set to a short
// phrase ("a directory, not a file", "not a regular file (a character
// device)", "cannot be read (No such file or directory)", "too large (...)").
int OpenOutsideFile(const std::string& path, std::string& fault, size_t maxBytes);

// Reads a whole file from outside under OpenOutsideFile's checks; the bound
// also holds for a file that grows while it is read. On failure returns false
// with `fault` set and `text` untouched.
bool ReadOutsideFile(const std::string& path, std::string& text, std::string& fault,
                     size_t maxBytes = kMaxOutsideTextBytes);

// Outside text as it may be printed: control characters (a newline, an
// escape), the line and paragraph separators, the direction overrides, a
// backslash and bytes that are not UTF-8 are written as escapes (\n, \x1b,
// \u{202e}, \\); everything else is kept, so a name in any script reads as
// written.
std::string Printable(std::string_view text);
