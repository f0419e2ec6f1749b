// The Win32 window: its form read back from the real window, the keyboard
// through the dialog manager, runs started from it, and the program itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "platform/file_system.h"
#include "tests/support/test_support.h"
#include "ui/form_rules.h"
#include "ui/win32/error_box.h"
#include "ui/win32/log_box.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/resources.h"
#include "ui/win32/unit1.h"

namespace varnolux {
namespace {

using test_support::TempFolder;
using win32::ErrorBox;

// Puts a file system in place for the form's runs while it lives.
class FormFileSystem {
 public:
  FormFileSystem(TForm1& form, FileSystem& files) : form_(form) { form_.fileSystem = &files; }
  ~FormFileSystem() { form_.fileSystem = nullptr; }
  FormFileSystem(const FormFileSystem&) = delete;
  FormFileSystem& operator=(const FormFileSystem&) = delete;

 private:
  TForm1& form_;
};

// A font selected into the screen's DC while the object lives, to measure
// text as a window draws it; the DC's own font is put back at the end.
class FontOnScreen {
 public:
  explicit FontOnScreen(const LOGFONTW& font)
      : font_(CreateFontIndirectW(&font)), dc_(GetDC(nullptr)), before_(SelectObject(dc_, font_)) {}
  ~FontOnScreen() {
    SelectObject(dc_, before_);
    ReleaseDC(nullptr, dc_);
    DeleteObject(font_);
  }
  FontOnScreen(const FontOnScreen&) = delete;
  FontOnScreen& operator=(const FontOnScreen&) = delete;
  HDC dc() const { return dc_; }

 private:
  HFONT font_;
  HDC dc_;
  HGDIOBJ before_;
};

// One of the fonts the system draws its own window parts in: title bars,
// message boxes.
LOGFONTW SystemFont(LOGFONTW NONCLIENTMETRICSW::*font) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.*font;
}

const std::string kProgram = VARNOLUX_CONVERTER_EXE;

// A frame of 100 ms (5 ticks) with the top left and top right pixels lit.
const std::string kMovie = "@100\n100000000000000001\n" + [] {
  std::string rows;
  for (int row = 1; row < 8; ++row) rows += std::string(18, '0') + "\n";
  return rows;
}();

std::string MovieFrame() {
  std::string frame(146, '\0');
  frame[0] = 5;
  frame[2 + 8 * 0] = 7;
  frame[2 + 8 * 17] = 7;
  return frame;
}

std::string ReadAll(const std::string& path) {
  if (!std::filesystem::exists(path)) return "(missing)";
  const test_support::Bytes bytes = test_support::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

std::string Text(HWND control) {
  const int length = GetWindowTextLengthA(control);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), length + 1)));
  return text;
}

std::wstring WideText(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

ui::FormRect RectInClient(HWND control, HWND form) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// The form's own scroll bars come and go with their style bits.
bool HasScrollBars(HWND window) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  return (style & WS_HSCROLL) && (style & WS_VSCROLL);
}

bool ScrollBarShown(HWND window, LONG bar) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  return GetScrollBarInfo(window, bar, &info) && !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

/// Fails with a shortage of memory when a movie is opened.
class MemoryShortFileSystem : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  int OpenForReading(const std::string&, FileHandle*) override { throw std::bad_alloc(); }
};

/// Reads, when the folder is listed, what a field shows at that moment.
class ListingWatcher : public FileSystemWrapper {
 public:
  ListingWatcher(FileSystem& target, HWND field) : FileSystemWrapper(target), field_(field) {}
  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override {
    seenDuringRun = Text(field_);
    return target().ListFolder(folder, names);
  }
  std::string seenDuringRun = "(not listed)";

 private:
  HWND field_;
};

// The size of an icon's picture; 0 by 0 for no icon.
SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

class Win32Window : public testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    win32::SetErrorBoxPresenter([this](const ErrorBox& box) {
      shown_.push_back(box);
      enabledWhileShown_ = IsWindowEnabled(form_->Handle()) != FALSE;
    });
    form_ = std::make_unique<TForm1>(GetModuleHandleW(nullptr), false);
    ShowWindow(form_->Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(form_->Handle());
    Serve();
  }
  void TearDown() override {
    form_.reset();
    Serve();
    win32::SetErrorBoxPresenter(nullptr);
    std::filesystem::current_path(previousFolder_);
  }

  /// Serves what the window has been sent, as the program's loop would.
  void Serve() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      if (message.message != WM_QUIT) win32::ServeMessage(form_ ? form_->Handle() : nullptr, message);
  }

  /// One key pressed and let go where the focus is, through the loop.
  void Press(WORD key, bool shift = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    HWND target = GetFocus();
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(target, WM_KEYDOWN, key, scan | 1);
    PostMessageW(target, WM_KEYUP, key, scan | 1 | (LPARAM{3} << 30));
    Serve();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }

  /// Characters typed where the focus is.
  void Type(const std::string& text) {
    for (const char c : text) PostMessageW(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 1);
    Serve();
  }

  void PrepareInput() {
    std::filesystem::create_directory("input");
    test_support::WriteFile("input\\a.blm", kMovie);
    test_support::WriteFile("input\\b.txt", "not a movie\n");
  }

  TempFolder folder_;
  std::filesystem::path previousFolder_;
  std::unique_ptr<TForm1> form_;
  std::vector<ErrorBox> shown_;
  bool enabledWhileShown_ = true;
};

TEST_F(Win32Window, FormIsLaidOutAsTheTableAt96PixelsPerInch) {
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(pixelsPerInch, 96);
  ASSERT_EQ(form_->TextHeight(), 13) << "the font's \"0\" is not as high as the design's";

  RECT outer;
  GetWindowRect(form_->Handle(), &outer);
  EXPECT_EQ((ui::FormRect{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top}),
            ui::kForm.outer);
  for (const ui::ControlEntry& entry : ui::kControls) {
    SCOPED_TRACE(std::string(entry.name));
    HWND control = GetDlgItem(form_->Handle(), 100 + static_cast<int>(&entry - ui::kControls.data()));
    ASSERT_TRUE(control);
    const ui::FormRect rect = RectInClient(control, form_->Handle());
    testing::Test::RecordProperty(std::string(entry.name),
                                  std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                                      std::to_string(rect.width) + "x" + std::to_string(rect.height));
    if (entry.kind == ui::ControlKind::kLabel) {
      // Sized to the caption in the font at hand, placed as designed.
      EXPECT_EQ(rect.left, entry.rect.left);
      EXPECT_EQ(rect.top, entry.rect.top);
      EXPECT_EQ(rect.height, 13);
      EXPECT_NEAR(rect.width, entry.rect.width, entry.rect.width / 5);
    } else {
      EXPECT_EQ(rect, entry.rect);
    }
    // Every control has the form's font.
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
  }

  const LONG_PTR style = GetWindowLongPtrW(form_->Handle(), GWL_STYLE);
  for (const LONG_PTR part : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
    EXPECT_EQ(style & part, part);
  EXPECT_EQ(GetClassLongPtrW(form_->Handle(), GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  // The client area holds the controls whole: no scroll bars at the designed size.
  EXPECT_FALSE(GetWindowLongPtrW(form_->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
}

TEST_F(Win32Window, StartsWithTheDefaults) {
  EXPECT_EQ(WideText(form_->Handle()), L"Varnolux Advanced file converter");
  EXPECT_EQ(Text(form_->Edit1), ".\\input\\");
  EXPECT_EQ(Text(form_->Edit2), "VX2.BIN");
  EXPECT_EQ(Text(form_->Memo1), "");
  EXPECT_EQ(Text(form_->Button1), "Convert!");
  EXPECT_EQ(Text(form_->Label1), "Source directory (containing .blm and/or .bml files):");
  EXPECT_EQ(Text(form_->Label2), "Destination file:");

  for (HWND field : {form_->Edit1, form_->Edit2, form_->Memo1}) {
    EXPECT_TRUE(GetWindowLongPtrW(field, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);  // sunken
    EXPECT_GE(SendMessageW(field, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);      // no limit of ours
  }
  const LONG_PTR memo = GetWindowLongPtrW(form_->Memo1, GWL_STYLE);
  EXPECT_TRUE(memo & ES_MULTILINE);
  EXPECT_TRUE(memo & ES_WANTRETURN);
  EXPECT_TRUE(memo & ES_AUTOHSCROLL);  // no wrap
  EXPECT_FALSE(memo & ES_READONLY);
  EXPECT_TRUE(ScrollBarShown(form_->Memo1, OBJID_HSCROLL));
  EXPECT_TRUE(ScrollBarShown(form_->Memo1, OBJID_VSCROLL));
  EXPECT_FALSE(GetWindowLongPtrW(form_->Edit1, GWL_STYLE) & ES_MULTILINE);
  EXPECT_EQ(GetWindowLongPtrW(form_->Button1, GWL_STYLE) & BS_TYPEMASK,
            BS_PUSHBUTTON);  // not the default button

  // The icon at the sizes the system asks for at its scale: the large one
  // for the task bar and Alt+Tab, the small one for the title bar.
  const struct {
    int index, width, height;
  } icons[] = {{GCLP_HICON, SM_CXICON, SM_CYICON}, {GCLP_HICONSM, SM_CXSMICON, SM_CYSMICON}};
  for (const auto& asked : icons) {
    const SIZE size = IconSize(reinterpret_cast<HICON>(GetClassLongPtrW(form_->Handle(), asked.index)));
    EXPECT_EQ(size.cx, GetSystemMetrics(asked.width)) << asked.index;
    EXPECT_EQ(size.cy, GetSystemMetrics(asked.height)) << asked.index;
  }
}

// Windows' screen readers name a field by the label just before it in the
// stacking order; the log box's label is never shown.
TEST_F(Win32Window, EachFieldIsNamedByTheLabelBeforeIt) {
  const std::pair<HWND, std::wstring> named[] = {
      {form_->Edit1, L"Source directory (containing .blm and/or .bml files):"},
      {form_->Edit2, L"Destination file:"},
      {form_->Memo1, L"Converted files"},
  };
  for (const auto& [field, name] : named) {
    const HWND label = GetWindow(field, GW_HWNDPREV);
    ASSERT_TRUE(label);
    wchar_t className[16] = {};
    GetClassNameW(label, className, 16);
    EXPECT_EQ(std::wstring(className), L"Static");
    EXPECT_EQ(WideText(label), name);
  }
  EXPECT_EQ(GetWindow(form_->Edit1, GW_HWNDPREV), form_->Label1);
  EXPECT_EQ(GetWindow(form_->Edit2, GW_HWNDPREV), form_->Label2);
  EXPECT_FALSE(IsWindowVisible(GetWindow(form_->Memo1, GW_HWNDPREV)));
}

TEST_F(Win32Window, FocusStartsOnTheButtonAndTabGoesRoundSelectingTheFields) {
  EXPECT_EQ(GetFocus(), form_->Button1);
  const std::vector<HWND> order = {form_->Edit1, form_->Memo1, form_->Edit2, form_->Button1};
  for (HWND next : order) {
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), next);
  }
  for (auto next = order.rbegin() + 1; next != order.rend(); ++next) {
    Press(VK_TAB, true);
    EXPECT_EQ(GetFocus(), *next);
  }
  EXPECT_EQ(GetFocus(), form_->Edit1);
  EXPECT_EQ(Selection(form_->Edit1), std::make_pair(DWORD{0}, DWORD{8}));  // ".\input\" whole
  Press(VK_TAB, true);
  Press(VK_TAB, true);
  EXPECT_EQ(GetFocus(), form_->Edit2);
  EXPECT_EQ(Selection(form_->Edit2), std::make_pair(DWORD{0}, DWORD{7}));
  EXPECT_EQ(Text(form_->Memo1), "");  // Tab went on instead of into the box
}

TEST_F(Win32Window, OnlyTheFocusedButtonTakesEnterAndSpaceAndEscapeDoesNothing) {
  const struct {
    const char* name;
    HWND TForm1::*control;
    WORD key;
    bool runs;
    const char* memo;
  } cases[] = {
      {"Enter on the button", &TForm1::Button1, VK_RETURN, true, ""},
      {"Space on the button", &TForm1::Button1, VK_SPACE, true, ""},
      {"Escape on the button", &TForm1::Button1, VK_ESCAPE, false, ""},
      {"Enter in Edit1", &TForm1::Edit1, VK_RETURN, false, ""},
      {"Escape in Edit1", &TForm1::Edit1, VK_ESCAPE, false, ""},
      {"Enter in Edit2", &TForm1::Edit2, VK_RETURN, false, ""},
      {"Enter in the log box", &TForm1::Memo1, VK_RETURN, false, "\r\n"},
      {"Escape in the log box", &TForm1::Memo1, VK_ESCAPE, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextA(form_->Memo1, "");
    SetWindowTextA(form_->Edit1, ".\\input\\");
    SetFocus((*form_).*c.control);
    Press(c.key);
    EXPECT_EQ(std::filesystem::exists("VX2.BIN"), c.runs);  // a press runs a conversion
    EXPECT_EQ(Text(form_->Memo1), c.memo);
    EXPECT_TRUE(IsWindow(form_->Handle()) && IsWindowVisible(form_->Handle()));  // nothing closed
    EXPECT_EQ(Text(form_->Edit1), c.runs ? ".\\input" : ".\\input\\");
    std::filesystem::remove("VX2.BIN");
  }
  EXPECT_TRUE(shown_.empty());
}

TEST_F(Win32Window, EnterOnTheButtonConvertsTheFolder) {
  PrepareInput();
  Press(VK_RETURN);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(ReadAll("VX2.BIN"), MovieFrame());
  EXPECT_EQ(Text(form_->Memo1), "a.blm\r\nb.txt\r\n");
  EXPECT_EQ(Text(form_->Edit1), ".\\input");
  EXPECT_EQ(Text(form_->Edit2), "VX2.BIN");

  // The second run finds no separator to drop and logs below the first.
  Press(VK_SPACE);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(ReadAll("VX2.BIN"), MovieFrame());
  EXPECT_EQ(Text(form_->Memo1), "a.blm\r\nb.txt\r\na.blm\r\nb.txt\r\n");
  EXPECT_EQ(Text(form_->Edit1), ".\\input");
}

TEST_F(Win32Window, NamesStandOnTheirOwnAfterTypedTextAndTheLastLineIsShown) {
  PrepareInput();
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SetWindowTextA(form_->Memo1, lines.c_str());
  SetFocus(form_->Memo1);
  SendMessageW(form_->Memo1, EM_SETSEL, lines.size(), lines.size());
  Type("typed");
  SendMessageW(form_->Memo1, EM_SETSEL, 0, 20);  // a selection of the user's
  SendMessageW(form_->Button1, BM_CLICK, 0, 0);
  Serve();
  const std::string text = Text(form_->Memo1);
  EXPECT_TRUE(text.ends_with("line 99\r\ntyped\r\na.blm\r\nb.txt")) << text.substr(text.size() - 40);
  EXPECT_EQ(Selection(form_->Memo1), std::make_pair(DWORD(text.size()), DWORD(text.size())));
  // Scrolled down so far that the caret's line is in view.
  const LRESULT first = SendMessageW(form_->Memo1, EM_GETFIRSTVISIBLELINE, 0, 0);
  const LRESULT last = SendMessageW(form_->Memo1, EM_LINEFROMCHAR, text.size(), 0);
  RECT box;
  SendMessageW(form_->Memo1, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
  EXPECT_GT(first, 0);
  EXPECT_LE(first, last);
  EXPECT_LT((last - first) * 13, box.bottom - box.top);

  // Typed text that ends in a line break is followed straight on.
  SetFocus(form_->Memo1);
  Type("\r");
  SendMessageW(form_->Button1, BM_CLICK, 0, 0);
  Serve();
  EXPECT_TRUE(Text(form_->Memo1).ends_with("a.blm\r\nb.txt\r\na.blm\r\nb.txt\r\n"));
}

TEST_F(Win32Window, GatheredLinesEndAsOneAppendPerLine) {
  struct State {
    std::string text;
    std::pair<DWORD, DWORD> selection;
    LRESULT firstLine;
    int horizontal;
    bool operator==(const State&) const = default;
  };
  const auto state = [&] {
    return State{Text(form_->Memo1), Selection(form_->Memo1),
                 SendMessageW(form_->Memo1, EM_GETFIRSTVISIBLELINE, 0, 0),
                 GetScrollPos(form_->Memo1, SB_HORZ)};
  };
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("movie-" + std::to_string(i) + ".blm");
  names.push_back(std::string(300, 'w') + ".bml");  // wider than the box
  names.push_back("last.txt");
  for (const char* typed : {"", "typed", "typed\r\n"}) {
    SCOPED_TRACE(typed);
    SetWindowTextA(form_->Memo1, typed);
    for (const std::string& name : names) {
      ui::PendingLog one(win32::kLogLineBreak);
      one.Add(name);
      win32::AppendPendingLines(form_->Memo1, one);
    }
    const State perLine = state();
    SetWindowTextA(form_->Memo1, typed);
    ui::PendingLog all(win32::kLogLineBreak);
    for (const std::string& name : names) all.Add(name);
    win32::AppendPendingLines(form_->Memo1, all);
    EXPECT_EQ(state(), perLine);
    // After typed text without a break no line ends in one; else every line does.
    EXPECT_TRUE(perLine.text.ends_with(std::string(typed) == "typed" ? "\r\nlast.txt" : "last.txt\r\n"));
  }
}

TEST_F(Win32Window, FailedRunShowsOneOwnedBoxAndKeepsWhatItHad) {
  const struct {
    const char* name;
    const char* destination;
    std::string movie;
    std::wstring text;
    const char* folderText;
    const char* log;
  } cases[] = {
      {"frame file cannot be created", "missing\\VX2.BIN", kMovie, L"Ung\u00fcltiger Dateiname.",
       ".\\input\\", ""},
      {"number does not parse", "VX2.BIN", "@1-2\n", L"'1-2' ist kein g\u00fcltiger Integerwert.", ".\\input",
       "a.blm\r\n"},
  };
  PrepareInput();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    SetWindowTextA(form_->Edit1, ".\\input\\");
    SetWindowTextA(form_->Memo1, "");
    test_support::WriteFile("input\\a.blm", c.movie);
    SetWindowTextA(form_->Edit2, c.destination);
    SetFocus(form_->Button1);
    Press(VK_RETURN);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, c.text);
    EXPECT_EQ(shown_[0].title, win32::ApplicationTitle());
    EXPECT_EQ(shown_[0].owner, form_->Handle());
    EXPECT_EQ(Text(form_->Edit1), c.folderText);
    EXPECT_EQ(Text(form_->Memo1), c.log);
    EXPECT_EQ(Text(form_->Edit2), c.destination);
  }
  // The window stays usable: the next run, with the mistakes mended, succeeds.
  test_support::WriteFile("input\\a.blm", kMovie);
  SetWindowTextA(form_->Edit2, "VX2.BIN");
  shown_.clear();
  Press(VK_RETURN);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(ReadAll("VX2.BIN"), MovieFrame());
}

TEST_F(Win32Window, ShortageOfMemoryShowsItsBoxAndLeavesTheWindowUsable) {
  PrepareInput();
  {
    MemoryShortFileSystem shortOfMemory(SystemFileSystem());
    const FormFileSystem scope(*form_, shortOfMemory);
    Press(VK_RETURN);
  }
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, L"Zu wenig Arbeitsspeicher.");
  EXPECT_EQ(Text(form_->Memo1), "a.blm\r\n");
  EXPECT_EQ(ReadAll("VX2.BIN"), "");
  EXPECT_EQ(GetFocus(), form_->Button1);
  Press(VK_SPACE);
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_EQ(ReadAll("VX2.BIN"), MovieFrame());
  EXPECT_EQ(Text(form_->Memo1), "a.blm\r\na.blm\r\nb.txt\r\n");
}

TEST_F(Win32Window, InputGivenDuringARunIsServedAfterIt) {
  PrepareInput();
  ListingWatcher watcher(SystemFileSystem(), form_->Edit2);
  const FormFileSystem scope(*form_, watcher);
  SetFocus(form_->Edit2);
  SendMessageW(form_->Edit2, EM_SETSEL, 0, 0);
  PostMessageW(form_->Edit2, WM_CHAR, 'x', 1);  // typed while the run is under way
  SendMessageW(form_->Button1, BM_CLICK, 0, 0);
  EXPECT_EQ(watcher.seenDuringRun, "VX2.BIN");
  EXPECT_EQ(ReadAll("VX2.BIN"), MovieFrame());
  Serve();
  EXPECT_EQ(Text(form_->Edit2), "xVX2.BIN");
}

TEST_F(Win32Window, ResizingMovesNoControlAndSmallWindowsScroll) {
  std::vector<ui::FormRect> designed;
  for (HWND control : {form_->Edit1, form_->Button1, form_->Memo1})
    designed.push_back(RectInClient(control, form_->Handle()));
  for (const SIZE size : {SIZE{800, 700}, SIZE{200, 150}, SIZE{383, 413}}) {
    SCOPED_TRACE(size.cx);
    SetWindowPos(form_->Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    Serve();
    const bool small = size.cx < 383;
    EXPECT_EQ(HasScrollBars(form_->Handle()), small);
    std::size_t i = 0;
    for (HWND control : {form_->Edit1, form_->Button1, form_->Memo1})
      EXPECT_EQ(RectInClient(control, form_->Handle()), designed[i++]);
  }
  // Scrolled to the end, the log box's lower right corner is at the client area's.
  SetWindowPos(form_->Handle(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(form_->Handle(), WM_HSCROLL, SB_BOTTOM, 0);
  SendMessageW(form_->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  Serve();
  RECT client;
  GetClientRect(form_->Handle(), &client);
  const ui::FormRect memo = RectInClient(form_->Memo1, form_->Handle());
  const ui::FormRect edit = RectInClient(form_->Edit1, form_->Handle());
  EXPECT_EQ(edit.Right(), client.right);
  EXPECT_EQ(memo.Bottom(), client.bottom);
  SendMessageW(form_->Handle(), WM_VSCROLL, SB_TOP, 0);
  SendMessageW(form_->Handle(), WM_HSCROLL, SB_TOP, 0);
  EXPECT_EQ(RectInClient(form_->Edit1, form_->Handle()), designed[0]);
}

TEST_F(Win32Window, TitleOfThisProgram) { EXPECT_EQ(win32::ApplicationTitle(), L"win32_window_tests"); }

/// The program itself, started under another name: its error box, its
/// manifest and icon, and its end.
class Win32Program : public testing::Test {
 protected:
  struct Started {
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
  };

  Started Start(const std::string& executable) {
    EXPECT_TRUE(CopyFileA(kProgram.c_str(), executable.c_str(), FALSE));
    Started started;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + executable + "\"";
    const std::string folder = folder_.path().string();
    if (!CreateProcessA(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &started.process)) {
      ADD_FAILURE() << "cannot start " << executable;
      return started;
    }
    WaitForInputIdle(started.process.hProcess, 10000);
    for (int i = 0; i < 200 && !started.window; ++i) {
      started.window = FindWindowW(L"TForm1", L"Varnolux Advanced file converter");
      if (!started.window) Sleep(50);
    }
    EXPECT_TRUE(started.window);
    return started;
  }

  static HWND WaitForBox(DWORD threadId) {
    for (int i = 0; i < 200; ++i) {
      HWND found = nullptr;
      EnumThreadWindows(
          threadId,
          [](HWND window, LPARAM result) {
            wchar_t className[32] = L"";
            GetClassNameW(window, className, 32);
            if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&found));
      if (found) return found;
      Sleep(50);
    }
    return nullptr;
  }

  static DWORD WaitForEnd(const Started& started) {
    DWORD status = 999;
    EXPECT_EQ(WaitForSingleObject(started.process.hProcess, 20000), WAIT_OBJECT_0);
    GetExitCodeProcess(started.process.hProcess, &status);
    CloseHandle(started.process.hProcess);
    CloseHandle(started.process.hThread);
    return status;
  }

  TempFolder folder_;
};

// The width of a title in the font of title bars.
int CaptionWidth(const std::wstring& title) {
  const FontOnScreen font(SystemFont(&NONCLIENTMETRICSW::lfCaptionFont));
  SIZE size{};
  GetTextExtentPoint32W(font.dc(), title.c_str(), static_cast<int>(title.size()), &size);
  return static_cast<int>(size.cx);
}

TEST_F(Win32Program, ErrorBoxIsTitledByTheExecutableAndOwnedByTheWindow) {
  // The destination is a folder, so Convert! fails at once.
  std::filesystem::create_directory(folder_.path() / "VX2.BIN");
  const struct {
    const char* executable;
    const wchar_t* title;
    UINT close;  // the message the close box ends in, the system menu's Close, or Alt+F4
  } cases[] = {
      {"varnolux-converter.exe", L"varnolux-converter", WM_CLOSE},
      {"CONVERTER.EXE", L"Converter", WM_SYSCOMMAND},
      {"Mein.Werkzeug.exe", L"Mein", WM_SYSKEYDOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.executable);
    const Started started = Start(folder_ / c.executable);
    ASSERT_TRUE(started.window);
    HWND button = FindWindowExW(started.window, nullptr, L"Button", L"Convert!");
    ASSERT_TRUE(button);
    PostMessageW(button, BM_CLICK, 0, 0);
    HWND box = WaitForBox(started.process.dwThreadId);
    ASSERT_TRUE(box);
    EXPECT_EQ(WideText(box), c.title);
    EXPECT_EQ(GetWindow(box, GW_OWNER), started.window);
    EXPECT_FALSE(IsWindowEnabled(started.window));  // the window takes no input while the box is up
    EXPECT_EQ(WideText(GetDlgItem(box, 0xFFFF)), L"Dateizugriff verweigert.");
    // As wide as its title at least, and centred on the window.
    RECT boxRect{}, windowRect{};
    GetWindowRect(box, &boxRect);
    GetWindowRect(started.window, &windowRect);
    EXPECT_GE(boxRect.right - boxRect.left, CaptionWidth(c.title) + 4 * GetSystemMetrics(SM_CYCAPTION));
    EXPECT_LE(std::abs((boxRect.left + boxRect.right) - (windowRect.left + windowRect.right)), 2);
    EXPECT_LE(std::abs((boxRect.top + boxRect.bottom) - (windowRect.top + windowRect.bottom)), 2);
    EXPECT_TRUE(GetDlgItem(box, IDOK));
    EXPECT_FALSE(GetDlgItem(box, IDCANCEL));
    // An icon stands in the box (the stop icon that MB_ICONSTOP asks for).
    HWND iconControl = FindWindowExW(box, nullptr, L"Static", nullptr);
    while (iconControl && !(GetWindowLongPtrW(iconControl, GWL_STYLE) & SS_ICON))
      iconControl = FindWindowExW(box, iconControl, L"Static", nullptr);
    ASSERT_TRUE(iconControl);
    EXPECT_TRUE(SendMessageW(iconControl, STM_GETICON, 0, 0));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && !IsWindowEnabled(started.window); ++i) Sleep(50);
    EXPECT_TRUE(IsWindowEnabled(started.window));
    if (c.close == WM_SYSCOMMAND) {
      PostMessageW(started.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (c.close == WM_SYSKEYDOWN) {
      const LPARAM altDown = LPARAM{1} << 29;
      PostMessageW(started.window, WM_SYSKEYDOWN, VK_F4, 1 | (LPARAM{0x3E} << 16) | altDown);
    } else {
      PostMessageW(started.window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(WaitForEnd(started), 0u);
  }
}

RECT RectInWindow(HWND control, HWND window) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// A word of hundreds of characters in the message: the box keeps a sensible width
// on the screen, centred on the window, and shows every line of the text,
// the word broken across them, with the button below.
TEST_F(Win32Program, ErrorBoxBreaksALongWordAndShowsItWhole) {
  std::filesystem::create_directory(folder_.path() / "input");
  test_support::WriteFile((folder_.path() / "input" / "a.blm").string(), "@" + std::string(400, 'X') + "\n");
  const Started started = Start(folder_ / "varnolux-converter.exe");
  ASSERT_TRUE(started.window);
  PostMessageW(FindWindowExW(started.window, nullptr, L"Button", L"Convert!"), BM_CLICK, 0, 0);
  HWND box = WaitForBox(started.process.dwThreadId);
  ASSERT_TRUE(box);
  HWND text = GetDlgItem(box, 0xFFFF);
  const std::wstring shown = [&] {
    std::wstring all(2048, L'\0');
    all.resize(static_cast<std::size_t>(GetWindowTextW(text, all.data(), 2048)));
    return all;
  }();
  // The message as the run gives it, with nothing put in it to break the word.
  const std::size_t letters = std::count(shown.begin(), shown.end(), L'X');
  EXPECT_GE(letters, 200u);
  EXPECT_EQ(shown, L"'" + std::wstring(letters, L'X') + L"' ist kein g\u00FCltiger Integerwert.");

  RECT boxRect{}, windowRect{}, client{};
  GetWindowRect(box, &boxRect);
  GetWindowRect(started.window, &windowRect);
  GetClientRect(box, &client);
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(started.window, MONITOR_DEFAULTTONEAREST), &screen));
  EXPECT_GE(boxRect.left, screen.rcWork.left);
  EXPECT_LE(boxRect.right, screen.rcWork.right);
  EXPECT_LE(std::abs((boxRect.left + boxRect.right) - (windowRect.left + windowRect.right)), 2);
  EXPECT_LE(std::abs((boxRect.top + boxRect.bottom) - (windowRect.top + windowRect.bottom)), 2);

  // The text's lines, measured as the box draws them, fit its control, and the control the box.
  TEXTMETRICW textMetrics{};
  const RECT textRect = RectInWindow(text, box);
  RECT needed{0, 0, textRect.right - textRect.left, 0};
  {
    const FontOnScreen font(SystemFont(&NONCLIENTMETRICSW::lfMessageFont));
    GetTextMetricsW(font.dc(), &textMetrics);
    DrawTextW(font.dc(), shown.c_str(), static_cast<int>(shown.size()), &needed,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
  }
  EXPECT_TRUE(GetWindowLongPtrW(text, GWL_STYLE) & SS_EDITCONTROL)
      << "the control breaks the word as measured";
  EXPECT_LE(textRect.right - textRect.left, 60 * textMetrics.tmAveCharWidth) << "no wider than a line of 60";
  EXPECT_GE(needed.bottom, 4 * textMetrics.tmHeight) << "the word takes lines of its own";
  EXPECT_LE(needed.bottom, textRect.bottom - textRect.top) << "every line is shown";
  EXPECT_GE(textRect.left, 0);
  EXPECT_LE(textRect.right, client.right);
  const RECT button = RectInWindow(GetDlgItem(box, IDOK), box);
  EXPECT_GE(button.top, textRect.bottom);
  EXPECT_LE(button.bottom, client.bottom);
  const int frame = (boxRect.right - boxRect.left) - client.right;
  EXPECT_LE(std::abs((button.left + button.right) - client.right), frame + 2) << "the button in the middle";

  PostMessageW(box, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 100 && !IsWindowEnabled(started.window); ++i) Sleep(50);
  PostMessageW(started.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForEnd(started), 0u);
}

/// The user's screen resolution as wine reads it when a program starts,
/// set for the life of the object.
class ScopedPixelsPerInch {
 public:
  explicit ScopedPixelsPerInch(DWORD pixelsPerInch) {
    set_ = RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD,
                           &pixelsPerInch, sizeof pixelsPerInch) == ERROR_SUCCESS;
  }
  ~ScopedPixelsPerInch() {
    if (set_) RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels");
  }
  ScopedPixelsPerInch(const ScopedPixelsPerInch&) = delete;
  ScopedPixelsPerInch& operator=(const ScopedPixelsPerInch&) = delete;
  bool set() const { return set_; }

 private:
  bool set_ = false;
};

TEST_F(Win32Program, ScalesFontAndLayoutToTheScreensPixelsPerInch) {
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "the resolution is set as wine reads it";
  // At 120 pixels per inch the font is asked for 14 pixels high; its "0" is then measured.
  LOGFONTW asked{};
  asked.lfHeight = ui::ScaledFontHeight(120);
  asked.lfWeight = FW_NORMAL;
  asked.lfCharSet = DEFAULT_CHARSET;
  asked.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::wcscpy(asked.lfFaceName, L"MS Sans Serif");
  SIZE zero{};
  {
    const FontOnScreen font(asked);
    GetTextExtentPoint32W(font.dc(), L"0", 1, &zero);
  }
  const int textHeight = static_cast<int>(zero.cy);
  ASSERT_NE(textHeight, 13);

  ScopedPixelsPerInch resolution(120);
  ASSERT_TRUE(resolution.set());
  const Started started = Start(folder_ / "varnolux-converter.exe");
  ASSERT_TRUE(started.window);
  RECT outer;
  GetWindowRect(started.window, &outer);
  const ui::FormRect scaled = ui::ScaledToText(ui::kForm.outer, textHeight);
  EXPECT_EQ(outer.right - outer.left, scaled.width);
  EXPECT_EQ(outer.bottom - outer.top, scaled.height);
  for (const char* name : {"Button1", "Edit1", "Memo1", "Edit2"}) {
    SCOPED_TRACE(name);
    const ui::ControlEntry& entry = ui::Control(name);
    HWND control = GetDlgItem(started.window, 100 + static_cast<int>(&entry - ui::kControls.data()));
    EXPECT_EQ(RectInClient(control, started.window), ui::ScaledToText(entry.rect, textHeight));
  }
  PostMessageW(started.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForEnd(started), 0u);
}

TEST_F(Win32Program, CarriesItsIconAndDeclaresItselfDpiAware) {
  HMODULE program = LoadLibraryExA(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(program);
  HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_TRUE(manifest);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                         SizeofResource(program, manifest));
  EXPECT_NE(
      text.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
      std::string::npos);

  // The icon group holds the 32 by 32 original in 16 colours and the sizes
  // every scale asks for in true colour.
#pragma pack(push, 2)
  struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitsPerPixel;
    DWORD size;
    WORD id;
  };
  struct Group {
    WORD reserved, type, count;
    GroupEntry entries[1];
  };
#pragma pack(pop)
  HRSRC group =
      FindResourceW(program, MAKEINTRESOURCEW(VARNOLUX_ICON), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_TRUE(group);
  const auto* icons = static_cast<const Group*>(LockResource(LoadResource(program, group)));
  std::vector<std::tuple<int, int, int>> images;  // size, colours, bits per pixel
  for (WORD i = 0; i < icons->count; ++i) {
    const GroupEntry& entry = icons->entries[i];
    const int size = entry.width == 0 ? 256 : entry.width;
    EXPECT_EQ(entry.width, entry.height);
    images.emplace_back(size, entry.colours, entry.bitsPerPixel);
    // Asked for at its own size, the system picks this image and scales none.
    EXPECT_EQ(LookupIconIdFromDirectoryEx(reinterpret_cast<PBYTE>(const_cast<Group*>(icons)), TRUE, size,
                                          size, LR_DEFAULTCOLOR),
              entry.id)
        << size;
  }
  EXPECT_EQ(
      images,
      (std::vector<std::tuple<int, int, int>>{
          {16, 0, 32}, {24, 0, 32}, {32, 16, 4}, {48, 0, 32}, {64, 0, 32}, {128, 0, 32}, {256, 0, 32}}));
  FreeLibrary(program);

  // Each image loads, the one of 256 (a PNG inside) too; the tests carry the same resource.
  for (const auto& [size, colours, bits] : images) {
    const HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VARNOLUX_ICON), IMAGE_ICON, size, size, 0));
    const SIZE loaded = IconSize(icon);
    EXPECT_EQ(loaded.cx, size);
    EXPECT_EQ(loaded.cy, size);
    if (icon) DestroyIcon(icon);
  }
}

}  // namespace
}  // namespace varnolux
