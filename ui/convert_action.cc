#include "ui/convert_action.h"

#include <exception>

#include "conversion/convert_folder.h"
#include "conversion/shown_name.h"

namespace varnolux::ui {

void RunConversion(ConvertForm& form, FileSystem* fileSystem) {
  const std::string folderText = form.FolderText();
  const std::string destinationName = form.DestinationName();
  // The run gives the window no turn, so the names go into the box in one
  // step when it has ended, as they would have stood after one append each.
  PendingLog pending(form.LogLineBreak());
  const auto showLog = [&] {
    try {
      form.AppendLogLines(pending);
    } catch (const std::exception&) {
      // A log box that takes no more text does not end the run.
    }
  };
  const TextSink logSink = [&form, &pending](std::string_view name) {
    try {
      // Escaped as on a terminal: a line break in a name would read as two files.
      pending.Add(form.LogLine(ShownName(name)));
    } catch (const std::exception&) {
      // A name that finds no room is dropped; the run goes on.
    }
  };
  const TextSink folderTextSink = [&form](std::string_view text) { form.ShowFolderText(text); };
  ConvertOptions options;
  options.fileSystem = fileSystem;
  try {
    ConvertFolder(folderText, destinationName, logSink, folderTextSink, options);
  } catch (...) {
    showLog();
    throw;
  }
  showLog();
}

}  // namespace varnolux::ui
