#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frames/commands/command_line.h"
#include "frames/file_error.h"
#include "frames/text_frame.h"

namespace varnolux::frames {

/// A subcommand of varnolux-frames.
struct Command {
  std::string_view name;
  std::string usage;  // the text of --help
  OptionSet options;
  int (*run)(const Arguments& arguments);
};

/// Exit status: done, a problem with a file (wrong usage: kWrongUsageStatus).
inline constexpr int kDone = 0, kFileProblem = 1;

const std::vector<Command>& Commands();

int RunInfo(const Arguments& arguments);
int RunCheck(const Arguments& arguments);
int RunShow(const Arguments& arguments);
int RunPlay(const Arguments& arguments);
int RunGif(const Arguments& arguments);
int RunPng(const Arguments& arguments);
int RunBml(const Arguments& arguments);

/// "varnolux-frames: NAME: reason" on standard error; the error's own name
/// when it has one. Returns kFileProblem.
int ReportFileError(const FileError& error, const std::string& fallbackName);
/// A file's name as it is printed on standard output or standard error: on a
/// terminal its control bytes escaped, so that no name drives the terminal;
/// to a pipe or a file its bytes as they are.
std::string NameForStandardOutput(const std::string& name);
std::string NameForStandardError(const std::string& name);
/// "varnolux-frames: NAME: warning: text" on standard error.
void Warn(const std::string& name, std::string_view text);
/// The warning of a file that ends in a partial record, if it does.
void WarnOfTrailingBytes(const std::string& name, std::uint64_t trailingBytes);

/// Throws FileError, named after the picture, when the picture would replace
/// the frame file it is drawn from.
void RefuseToReplaceTheInput(const std::string& inputName, const std::string& outName);

/// Standard output, all of it, flushed. False when it could not be written,
/// with the C library's error number in *error when asked.
bool WriteOut(std::string_view text, int* error = nullptr);
/// The failure of a write of standard output, with its reason.
FileError StandardOutputError(int error);

/// How to draw on standard output: colours only on a terminal that takes
/// them, without --plain and without NO_COLOR; 24-bit where COLORTERM says so.
ColourMode ChooseColourMode(bool plain);

}  // namespace varnolux::frames
