// The form's rules that both windows share: table, full stop, title, log
// append and scaling.
#include "ui/form_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnolux::ui {
namespace {

TEST(FormTable, ControlsFitTheDesignedClientAreaWithoutOverlap) {
  const FormRect client = DesignedClientRect();
  EXPECT_EQ(client, (FormRect{0, 0, 375, 386}));
  for (const ControlEntry& control : kControls) {
    SCOPED_TRACE(std::string(control.name));
    EXPECT_LE(control.rect.Right(), client.width);
    EXPECT_LE(control.rect.Bottom(), client.height);
    for (const ControlEntry& other : kControls) {
      if (other.name == control.name) continue;
      const bool apart = control.rect.Right() <= other.rect.left || other.rect.Right() <= control.rect.left ||
                         control.rect.Bottom() <= other.rect.top || other.rect.Bottom() <= control.rect.top;
      EXPECT_TRUE(apart) << "overlaps " << other.name;
    }
  }
  EXPECT_EQ(ControlsExtent(kForm.textHeight), (FormRect{0, 0, 373, 385}));
}

TEST(FormTable, TabOrderAndDefaults) {
  std::vector<std::string> order;
  for (const ControlEntry& control : TabOrder()) order.emplace_back(control.name);
  EXPECT_EQ(order, (std::vector<std::string>{"Button1", "Edit1", "Memo1", "Edit2"}));
  EXPECT_EQ(DefaultText(Control("Edit1"), '\\'), ".\\input\\");
  EXPECT_EQ(DefaultText(Control("Edit1"), '/'), "./input/");
  EXPECT_EQ(DefaultText(Control("Edit2"), '/'), "VX2.BIN");
  EXPECT_EQ(DefaultText(Control("Memo1"), '/'), "");
  EXPECT_EQ(Control("Button1").rect, (FormRect{0, 104, 75, 21}));
  EXPECT_THROW(Control("Edit3"), std::out_of_range);
}

// Every control a screen reader reaches has a name, each field its label's caption.
TEST(FormTable, AccessibleNames) {
  EXPECT_EQ(AccessibleName(Control("Edit1")), "Source directory (containing .blm and/or .bml files):");
  EXPECT_EQ(AccessibleName(Control("Edit2")), "Destination file:");
  EXPECT_EQ(AccessibleName(Control("Memo1")), "Converted files");
  EXPECT_EQ(AccessibleName(Control("Button1")), "Convert!");
  EXPECT_EQ(LabelOf(Control("Edit1")), &Control("Label1"));
  EXPECT_EQ(LabelOf(Control("Memo1")), nullptr);
  std::vector<std::string> stacked;
  for (const ControlEntry& control : StackingOrder()) stacked.emplace_back(control.name);
  EXPECT_EQ(stacked, (std::vector<std::string>{"Button1", "Label1", "Edit1", "Memo1", "Label2", "Edit2"}));
  // The label that names a field stands above it, and a little above.
  for (const ControlEntry& field : kControls)
    if (const ControlEntry* label = LabelOf(field)) {
      EXPECT_LT(label->rect.top, field.rect.top);
      EXPECT_GE(label->rect.top + label->rect.height + 8, field.rect.top);
    }
}

TEST(Placement, TheDesignedPlaceUnlessTheWindowWouldLeaveTheScreen) {
  const FormRect designed{192, 107, 383, 413};
  struct Case {
    FormRect window;
    FormRect available;
    FormRect placed;
  };
  const Case cases[] = {
      {designed, {0, 0, 1280, 1024}, designed},                          // fits: unchanged
      {designed, {0, 0, 575, 520}, designed},                            // fits exactly
      {{577, 341, 766, 826}, {0, 0, 1280, 1024}, {514, 198, 766, 826}},  // twice the size: moved in
      {{192, 107, 766, 826}, {0, 0, 1280, 740}, {192, 0, 766, 740}},     // taller than the area: cut to it
      {designed, {300, 200, 1280, 1024}, {300, 200, 383, 413}},          // a task bar on the left and top
      {{-50, -20, 383, 413}, {0, 0, 800, 600}, {0, 0, 383, 413}},        // off the top left
      {designed, {1280, 0, 1024, 768}, {1280, 107, 383, 413}},           // a second screen to the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.left << "," << c.window.top << " on " << c.available.width);
    EXPECT_EQ(OnScreen(c.window, c.available), c.placed);
  }
}

TEST(ErrorBox, LongWordsGetBreaksAndNothingElseChanges) {
  EXPECT_EQ(WithWordBreaks(u"Datei nicht gefunden.", 9), u"Datei nicht gefunden.");
  EXPECT_EQ(WithWordBreaks(u"'ABCDEFGHIJ' ist", 4), u"'ABC\u200BDEFG\u200BHIJ' ist");
  EXPECT_EQ(WithWordBreaks(u"abcd efgh", 4), u"abcd efgh");  // exactly as long: no break
  // A character beyond U+FFFF is one character and never split.
  EXPECT_EQ(WithWordBreaks(u"ab\U0001F600cd", 3), u"ab\U0001F600\u200Bcd");
  // What shows, with the breaks taken out, is the text itself.
  const std::u16string long400(400, u'X');
  std::u16string shown = WithWordBreaks(u"'" + long400 + u"' ist kein", 60);
  std::erase(shown, u'\u200B');
  EXPECT_EQ(shown, u"'" + long400 + u"' ist kein");
  EXPECT_EQ(ErrorBoxMinimumWidth(200, 20), 280);
}

TEST(FullStop, FollowsTheLastByteUnsigned) {
  const struct {
    std::string message, shown;
  } cases[] = {
      {"", ""},
      {".", "."},
      {"Datei nicht gefunden", "Datei nicht gefunden."},
      {"E/A-Fehler 32", "E/A-Fehler 32."},
      {"a/", "a/."},  // '/' is the first code above '.'
      {"a-", "a-"},
      {"Halt!", "Halt!"},
      {"gr\xc3\xbc", "gr\xc3\xbc."},  // a byte above 0x7f counts as above
      {"a ", "a "},
  };
  for (const auto& c : cases) EXPECT_EQ(WithFullStop(c.message), c.shown) << c.message;
}

TEST(Title, FromTheExecutableName) {
  const struct {
    std::u16string path, separators, title;
  } cases[] = {
      {u"varnolux-converter.exe", u"\\/", u"varnolux-converter"},
      {u"CONVERTER.EXE", u"\\/", u"Converter"},
      {u"C:\\Program Files\\Varnolux\\CONVERTER.EXE", u"\\/", u"Converter"},
      {u"C:/tools\\v1.2/MyTool.exe", u"\\/", u"Mytool"},  // either separator, a dot in a folder
      {u"/opt/v1.2/MyTool", u"/", u"Mytool"},
      {u"/opt/A\\B.exe", u"/", u"A\\b"},  // a backslash is part of a POSIX name
      {u"Conv.Tool.exe", u"\\/", u"Conv"},
      {u"xCONVERT", u"/", u"xconvert"},
      {u".hidden", u"/", u""},
      {u"C:\\bin\\", u"\\/", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TitleFromExecutable(c.path, c.separators, AsciiLowerCase), c.title)
        << std::string(c.path.begin(), c.path.end());
}

TEST(Title, LowerCasesWithThePlatformsRule) {
  const LowerCase marked = [](std::u16string_view text) { return u"<" + std::u16string(text) + u">"; };
  EXPECT_EQ(TitleFromExecutable(u"dir/NAME.exe", u"/", marked), u"N<AME>");
}

// One append per line, as the box takes it line by line.
std::string OneAppendPerLine(std::string box, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) box += LogInsertion(AtLineStart(box), line, "\r\n");
  return box;
}

TEST(LogAppend, EachLineStandsOnItsOwnAndGatheringChangesNothing) {
  const struct {
    std::string before;
    std::vector<std::string> lines;
    std::string after;
  } cases[] = {
      {"", {"a.blm"}, "a.blm\r\n"},
      {"", {"a.blm", "b.txt"}, "a.blm\r\nb.txt\r\n"},
      {"note\r\n", {"a.blm"}, "note\r\na.blm\r\n"},
      {"note", {"a.blm", "b.txt"}, "note\r\na.blm\r\nb.txt"},  // typed text without a break
      {"x\r\n\r\n", {"a.blm"}, "x\r\n\r\na.blm\r\n"},
      {"note", {"", "a.blm"}, "note\r\na.blm\r\n"},  // an empty line ends the typed one
      {"note", {}, "note"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(OneAppendPerLine(c.before, c.lines), c.after);
    PendingLog pending("\r\n");
    for (const std::string& line : c.lines) pending.Add(line);
    EXPECT_EQ(pending.Empty(), c.lines.empty());
    EXPECT_EQ(c.before + pending.Take(AtLineStart(c.before)), c.after);
    EXPECT_TRUE(pending.Empty());  // handed over once
    EXPECT_EQ(pending.Take(true), "");
  }
}

TEST(Scaling, FontByPixelsPerInchAndLayoutByTextHeight) {
  EXPECT_EQ(ScaledFontHeight(96), -11);
  EXPECT_EQ(ScaledFontHeight(120), -14);  // -13.75
  EXPECT_EQ(ScaledFontHeight(144), -17);  // -16.5, half away from zero
  EXPECT_EQ(ScaledFontHeight(192), -22);
  EXPECT_EQ(ScaledToText(373, 13), 373);
  EXPECT_EQ(ScaledToText(373, 16), 459);  // 459.08
  EXPECT_EQ(ScaledToText(13, 26), 26);
  EXPECT_EQ(ScaledToText(FormRect{0, 104, 75, 21}, 16), (FormRect{0, 128, 92, 26}));  // 128.0, 92.3, 25.8
  EXPECT_EQ(ControlsExtent(26), (FormRect{0, 0, 746, 770}));
}

}  // namespace
}  // namespace varnolux::ui
