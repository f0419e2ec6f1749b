#include "ui/convert_action.h"

#include <exception>

#include "conversion/convert_folder.h"

namespace varnolux::ui {

void RunConversion(ConvertForm& form) {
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
      pending.Add(form.LogLine(name));
    } catch (const std::exception&) {
      // A name that finds no room is dropped; the run goes on.
    }
  };
  const TextSink folderTextSink = [&form](std::string_view text) { form.ShowFolderText(text); };
  try {
    ConvertFolder(folderText, destinationName, logSink, folderTextSink);
  } catch (...) {
    showLog();
    throw;
  }
  showLog();
}

}  // namespace varnolux::ui
