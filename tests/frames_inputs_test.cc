// varnolux-frames end to end with every kind of input: a movie gives what
// varnolux-convert gives for a folder of that movie alone, a picture what its
// frames give, through every command; the bml and gif --pixels round trips;
// bad pictures refused with nothing written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/frames_support.h"
#include "tests/support/picture_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Colour;
using test_support::FlatRecord;
using test_support::GifPicture;
using test_support::GreyOfLevel;
using test_support::MakeGif;
using test_support::ProcessResult;
using test_support::Record;
using test_support::RunFrames;
using test_support::RunProcess;
using test_support::TempFolder;
using test_support::WriteFile;

// Gives the bytes of a read file as a string, so file contents can be compared with the string
// literals and the strings the helpers build.
std::string Text(const test_support::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Replaces every occurrence of from; the next search starts after the inserted text, so a
// replacement that itself contains from is not rescanned, e.g. Replaced("in.bin in.bin", "in.bin",
// "FILE") gives "FILE FILE".
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// One movie to try: label names the case in SCOPED_TRACE, name is the file name whose extension
// decides how the file is read, content is the file's text.
struct Movie {
  std::string label;
  std::string name;
  std::string content;
};

// The head of an 18 x 8 BML of 3 bits and one channel, which BmlFrame's eight rows of 18 digits
// fill.
const std::string kBmlHead =
    "<?xml version=\"1.0\"?>\n<blm width=\"18\" height=\"8\" bits=\"3\" channels=\"1\">\n";

// A frame of the given duration whose eight rows are all the same 18 digits.
std::string BmlFrame(int duration, const std::string& row) {
  std::string frame = "<frame duration=\"" + std::to_string(duration) + "\">\n";
  for (int r = 0; r < 8; ++r) frame += "<row>" + row + "</row>\n";
  return frame + "</frame>\n";
}

// Built once and shared by two tests; each movie is expected to convert with exit status 0, and
// only deep.bml holds a digit above 7, which the bml test skips.
const std::vector<Movie>& GoodMovies() {
  static const std::vector<Movie> movies{
      {"BLM", "heart.blm",
       "Heart\n@400\n000000000000000000\n000011000011000000\n000111100111100000\n"
       "000111111111100000\n000011111111000000\n000001111110000000\n000000111100000000\n"
       "000000011000000000\n@200\n111111111111111111\n0\n0\n0\n0\n0\n0\n0\n"},
      {"BML", "wave.bml",
       kBmlHead + BmlFrame(80, "012345670123456701") + BmlFrame(30, "777777777777777777") + "</blm>\n"},
      {"BML, upper-case extension", "LOUD.BML", kBmlHead + BmlFrame(1000, "700000000000000007") + "</blm>\n"},
      {"BLM with what -W warns of", "blink.Blm",
       "Blink\n@30\n100000000000000000\n0\n  000000000000000000\n"
       "0\n0\n0\n0\n0\n@70000\n000000000000000001\n0\n0\n0\n0\n0\n0\n0\n"},
      {"BML of 4 bits, a byte above 7", "deep.bml",
       "<blm bits=\"4\">\n" + BmlFrame(100, "0123456789ABCDEF/9") + "</blm>\n"},
  };
  return movies;
}

// Each test gets its own TempFolder, and both programs run with it as their working folder, so the
// relative names below resolve inside it.
class FramesInputs : public testing::Test {
 protected:
  TempFolder work;
  std::string Path(const std::string& name) { return work / name; }
  ProcessResult Frames(const std::vector<std::string>& arguments) {
    return RunFrames(arguments, work.path().string());
  }
  ProcessResult Convert(const std::vector<std::string>& arguments) {
    return RunProcess(VARNOLUX_CONVERT, arguments, work.path().string());
  }
  // A folder of one movie, as varnolux-convert would be given it.
  std::string MovieFolder(const Movie& movie) {
    // Cleared first: varnolux-convert reads the whole folder, so a file left from the previous
    // movie would add its frames to the expected ones.
    std::filesystem::remove_all(Path("m"));
    std::filesystem::create_directory(Path("m"));
    WriteFile(Path("m/" + movie.name), movie.content);
    // Named as varnolux-convert names it: the folder, the system's separator, the name.
    return "m" + std::string(1, static_cast<char>(std::filesystem::path::preferred_separator)) + movie.name;
  }
  // The frames varnolux-convert makes of a folder holding only this file.
  std::string ConvertedAlone(const std::string& name, const std::string& content) {
    // Cleared for the same reason as m: only this one file may be converted.
    std::filesystem::remove_all(Path("alone"));
    std::filesystem::create_directory(Path("alone"));
    WriteFile(Path("alone/" + name), content);
    // If the conversion fails the EXPECT records it and the old or missing alone.bin is still
    // read, so the caller's comparison fails as well.
    const ProcessResult run = Convert({"alone", "alone.bin"});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    return Text(test_support::ReadFile(Path("alone.bin")));
  }
  // Runs each reading command on a and on b and expects the same results,
  // the pictures byte for byte.
  // a and b: options, then the file.
  void ExpectTheSameThroughEveryCommand(const std::vector<std::string>& a,
                                        const std::vector<std::string>& b) {
    // The commands that print: their output is compared after each file's name is replaced by
    // FILE, since the two runs name different files; a.back() is the file because the options come
    // first.
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"info", "--json"}, {"show", "--plain", "--all"}, {"check"}}) {
      std::vector<std::string> onA = command, onB = command;
      onA.insert(onA.end(), a.begin(), a.end());
      onB.insert(onB.end(), b.begin(), b.end());
      const ProcessResult fromA = Frames(onA), fromB = Frames(onB);
      EXPECT_EQ(fromA.exitStatus, fromB.exitStatus) << command[0];
      EXPECT_EQ(Replaced(fromA.standardOutput, a.back(), "FILE"),
                Replaced(fromB.standardOutput, b.back(), "FILE"))
          << command[0];
    }
    // The commands that write a file: both runs must succeed, and the two outputs are then
    // compared byte for byte.
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"gif", "--scale", "3"},
                                               {"gif", "--pixels", "--scale", "2"},
                                               {"png", "--frame", "0"},
                                               {"png", "--sheet", "--scale", "2"}}) {
      // The gif commands write a .gif, the png ones, one frame or a sheet, a .png.
      const std::string out = command[0] == "gif" ? "out.gif" : "out.png";
      std::vector<std::string> onA = command, onB = command;
      onA.insert(onA.end(), a.begin(), a.end());
      onB.insert(onB.end(), b.begin(), b.end());
      // Distinct names a- and b- so both outputs exist at once; each pass overwrites the pair from
      // the pass before.
      onA.push_back("a-" + out);
      onB.push_back("b-" + out);
      const ProcessResult fromA = Frames(onA), fromB = Frames(onB);
      EXPECT_EQ(fromA.exitStatus, 0) << command[0] << ": " << fromA.standardError;
      EXPECT_EQ(fromB.exitStatus, 0) << command[0] << ": " << fromB.standardError;
      EXPECT_EQ(test_support::ReadFile(Path("a-" + out)), test_support::ReadFile(Path("b-" + out)))
          << command[0];
    }
  }
};

// For each good movie, varnolux-convert on the folder m gives expected.bin, and varnolux-frames on
// the movie itself must agree with that frame file through every command.
TEST_F(FramesInputs, AMovieIsReadAsVarnoluxConvertConvertsAFolderOfItAloneByEveryCommand) {
  for (const Movie& movie : GoodMovies()) {
    SCOPED_TRACE(movie.label);
    const std::string file = MovieFolder(movie);
    const ProcessResult converted = Convert({"-W", "m", "expected.bin"});
    ASSERT_EQ(converted.exitStatus, 0) << converted.standardError;
    ExpectTheSameThroughEveryCommand({file}, {"expected.bin"});
    // The warnings, when asked for, are varnolux-convert's to the byte.
    const ProcessResult warned = Frames({"info", "-W", file});
    EXPECT_EQ(warned.standardError, converted.standardError);
    EXPECT_EQ(Frames({"info", file}).standardError, "") << "no warning unless asked";
  }
}

// Each bad movie makes varnolux-convert exit with 1; varnolux-frames must exit with 1 too, with
// the same message under its own prefix, and bml must not create its output.
TEST_F(FramesInputs, AMovieThatFailsIsToldAsVarnoluxConvertTellsItAndNothingIsWritten) {
  const std::vector<Movie> bad{
      {"a duration that is no number", "a.bml", kBmlHead + "<frame duration=\"fast\">\n"},
      {"a BLM duration that is no number", "b.blm", "x\n@1O0\n0\n"},
      {"bits without the closing quote", "c.bml", "<blm bits=\"3>\n"},
  };
  for (const Movie& movie : bad) {
    SCOPED_TRACE(movie.label);
    const std::string file = MovieFolder(movie);
    const ProcessResult converted = Convert({"m", "expected.bin"});
    ASSERT_EQ(converted.exitStatus, 1);
    // info reads only; bml reads and would write, so it also shows that a failed read creates no
    // output.
    for (const std::string command : {"info", "bml"}) {
      std::vector<std::string> arguments{command, file};
      if (command == "bml") arguments.push_back("out.bml");
      const ProcessResult read = Frames(arguments);
      EXPECT_EQ(read.exitStatus, 1) << command;
      EXPECT_EQ(read.standardError,
                Replaced(converted.standardError, "varnolux-convert: ", "varnolux-frames: "));
      EXPECT_FALSE(std::filesystem::exists(Path("out.bml")));
    }
  }
}

// Without --as, frames.gif, which holds records and not a GIF, must read the same as frames.bin;
// --as=bml makes a .txt read as BML.
TEST_F(FramesInputs, AsOverridesTheGuess) {
  const std::string frames = FlatRecord(5, 3) + FlatRecord(7, 6);
  WriteFile(Path("frames.gif"), frames);  // a frame file under a picture's name
  WriteFile(Path("frames.bin"), frames);
  const std::string bml = kBmlHead + BmlFrame(100, "012345670123456701") + "</blm>\n";
  WriteFile(Path("movie.txt"), bml);
  WriteFile(Path("movie.bml"), bml);
  WriteFile(Path("movie.blm"), bml);  // a BML movie under a BLM name
  ExpectTheSameThroughEveryCommand({"frames.gif"}, {"frames.bin"});
  ExpectTheSameThroughEveryCommand({"--as=bml", "movie.txt"}, {"movie.bml"});
  // The same BML text under a .blm name: with --as bml it matches the .bml file, and without it
  // the name makes it BLM, giving other frames.
  const ProcessResult asBml = Frames({"info", "--json", "--as", "bml", "movie.blm"});
  const ProcessResult byName = Frames({"info", "--json", "movie.bml"});
  EXPECT_EQ(asBml.standardOutput, byName.standardOutput);
  EXPECT_NE(Frames({"info", "--json", "movie.blm"}).standardOutput, byName.standardOutput)
      << "read as BLM by its name, the same text gives other frames";
  // A PNG told to be a frame file: its bytes are records.
  std::vector<std::uint8_t> grey(144 * 4, 90);
  const std::string png = test_support::MakePng(36, 16, 0, grey);
  WriteFile(Path("picture.png"), png);
  // Read as a frame file, a file's frames are its whole 146-byte records, 2 bytes of ticks and 144
  // pixels, e.g. 300 bytes give 2 frames, while bytes counts every byte.
  const std::string asFrames = Frames({"info", "--json", "--as", "frames", "picture.png"}).standardOutput;
  EXPECT_TRUE(asFrames.starts_with("{\"frames\": " + std::to_string(png.size() / 146) +
                                   ", \"bytes\": " + std::to_string(png.size()) + ","))
      << asFrames;
  // Read as the picture it is, the same file is one frame, one record of 146 bytes.
  EXPECT_TRUE(Frames({"info", "--json", "picture.png"})
                  .standardOutput.starts_with("{\"frames\": 1, \"bytes\": 146,"));
  // An unknown --as value is a usage error, exit status 2, and the message lists the four kinds it
  // takes.
  const ProcessResult wrong = Frames({"info", "--as", "movie", "frames.bin"});
  EXPECT_EQ(wrong.exitStatus, 2);
  EXPECT_NE(wrong.standardError.find("--as takes one of frames, blm, bml, picture, not 'movie'"),
            std::string::npos);
}

// Frames of levels 0 to 7 written as BML and converted back by varnolux-convert must give the very
// bytes they came from, down to an empty file.
TEST_F(FramesInputs, BmlGivesBackAFrameFileOfLevelsZeroToSevenByteForByte) {
  const std::vector<std::pair<std::string, std::string>> files{
      {"empty", ""},
      {"one frame of every level",
       Record(5, [](int c, int r) { return static_cast<std::uint8_t>((c + r) % 8); })},
      {"0 ticks, 1 tick, the longest",
       FlatRecord(0, 0) + FlatRecord(1, 7) + std::string("\xCC\x0C", 2) + FlatRecord(0, 4).substr(2)},
      {"many frames",
       [] {
         std::string all;
         // i * 11 % 3277 keeps every duration from 0 to 3276 ticks, the most a movie's frame
         // takes; e.g. i = 298 gives 3278 % 3277 = 1.
         for (int i = 0; i < 300; ++i)
           all += Record(static_cast<std::uint16_t>(i * 11 % 3277),
                         [i](int c, int r) { return static_cast<std::uint8_t>((c * r + i) % 8); });
         return all;
       }()},
  };
  for (const auto& [label, content] : files) {
    SCOPED_TRACE(label);
    WriteFile(Path("in.bin"), content);
    const ProcessResult written = Frames({"bml", "in.bin", "back.bml"});
    ASSERT_EQ(written.exitStatus, 0) << written.standardError;
    EXPECT_EQ(ConvertedAlone("back.bml", Text(test_support::ReadFile(Path("back.bml")))), content);
  }
}

// Through bml and back, each good movie must give the frames varnolux-convert makes of the movie
// itself.
TEST_F(FramesInputs, BmlOfAMovieConvertsToTheMoviesOwnConversion) {
  for (const Movie& movie : GoodMovies()) {
    if (movie.name == "deep.bml") continue;  // a byte above 7: refused below
    SCOPED_TRACE(movie.label);
    const std::string file = MovieFolder(movie);
    ASSERT_EQ(Frames({"bml", file, "back.bml"}).exitStatus, 0);
    EXPECT_EQ(ConvertedAlone("back.bml", Text(test_support::ReadFile(Path("back.bml")))),
              ConvertedAlone(movie.name, movie.content));
  }
}

// A frame no movie can hold makes bml fail; the file already at the output name keeps its content
// and the folder holds only in.bin and kept.bml, so a third entry would be a temporary file left
// behind.
TEST_F(FramesInputs, BmlRefusesAFrameNoMovieGivesAndWritesNothing) {
  const struct {
    std::string label;
    std::string content;
    std::string message;
  } cases[] = {
      {"a byte above 7",
       FlatRecord(5, 1) + Record(3, [](int c, int r) -> std::uint8_t { return c == 2 && r == 3 ? 8 : 0; }),
       "varnolux-frames: in.bin: frame 1 (offset 146): column 2, row 3: pixel byte 8 above 7 has no digit in "
       "a "
       "movie of 3 bits\n"},
      {"more ticks than a movie's duration holds", FlatRecord(3277, 1),
       "varnolux-frames: in.bin: frame 0 (offset 0) lasts 3277 ticks; a movie's frame lasts at most 3276\n"},
  };
  // The second case's record lasts 3277 ticks, one more than the 3276 the message allows; the
  // first case's offset, 146, is where frame 1 begins, after one record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(Path("in.bin"), c.content);
    WriteFile(Path("kept.bml"), "an older movie");
    const ProcessResult written = Frames({"bml", "in.bin", "kept.bml"});
    EXPECT_EQ(written.exitStatus, 1);
    EXPECT_EQ(written.standardError, c.message);
    EXPECT_EQ(Text(test_support::ReadFile(Path("kept.bml"))), "an older movie") << "what was there is kept";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(work.path())) ++files;
    EXPECT_EQ(files, 2u) << "no temporary file left";
  }
}

// Twelve frames of 1 to 200 ticks, 1 + i * 37 % 200, drawn with gif --pixels at scale 1 and 3,
// must come back through bml and varnolux-convert unchanged.
TEST_F(FramesInputs, GifPixelsReadBackWithBmlGivesTheSameFrames) {
  std::string frames;
  for (int i = 0; i < 12; ++i)
    frames += Record(static_cast<std::uint16_t>(1 + i * 37 % 200),
                     [i](int c, int r) { return static_cast<std::uint8_t>((c + 3 * r + i) % 8); });
  WriteFile(Path("in.bin"), frames);
  for (const std::string scale : {"1", "3"}) {
    SCOPED_TRACE("scale " + scale);
    ASSERT_EQ(Frames({"gif", "--pixels", "--scale", scale, "in.bin", "out.gif"}).exitStatus, 0);
    const ProcessResult back = Frames({"bml", "out.gif", "back.bml"});
    ASSERT_EQ(back.exitStatus, 0) << back.standardError;
    EXPECT_EQ(ConvertedAlone("back.bml", Text(test_support::ReadFile(Path("back.bml")))), frames);
  }
  // A frame of 0 ticks is drawn for one, and comes back so.
  WriteFile(Path("zero.bin"), FlatRecord(0, 5) + FlatRecord(2, 1));
  ASSERT_EQ(Frames({"gif", "--pixels", "zero.bin", "zero.gif"}).exitStatus, 0);
  ASSERT_EQ(Frames({"bml", "zero.gif", "zero.bml"}).exitStatus, 0);
  EXPECT_EQ(ConvertedAlone("zero.bml", Text(test_support::ReadFile(Path("zero.bml")))),
            FlatRecord(1, 5) + FlatRecord(2, 1));
}

// Three 36 x 16 pictures on a palette of the eight grey levels; each 2 x 2 block shares one level,
// so the 18 x 8 frame's pixel at column c, row r is level (c + r + i) % 8, e.g. x = 4, y = 6 gives
// column 2, row 3.
TEST_F(FramesInputs, APictureIsReadAsItsFramesByEveryCommand) {
  std::vector<Colour> palette;
  for (int level = 0; level < 8; ++level)
    palette.push_back({GreyOfLevel(level), GreyOfLevel(level), GreyOfLevel(level)});
  std::vector<GifPicture> pictures;
  std::string expected;
  for (int i = 0; i < 3; ++i) {
    // The last field is 4 + i, which the comment below reads as 40, 50 and 60 ms.
    GifPicture picture{0, 0, 36, 16, {}, 4 + i};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 36; ++x)
        picture.indices.push_back(static_cast<std::uint8_t>((x / 2 + y / 2 + i) % 8));
    pictures.push_back(picture);
  }
  WriteFile(Path("anim.gif"), MakeGif(36, 16, palette, pictures));
  // 40, 50, 60 ms: 2, 2.5 and 3 ticks, carried: 2, 3 (4.5 rounded up to 5), 3.
  const int ticks[] = {2, 3, 3};
  for (int i = 0; i < 3; ++i)
    expected += Record(static_cast<std::uint16_t>(ticks[i]),
                       [i](int c, int r) { return static_cast<std::uint8_t>((c + r + i) % 8); });
  WriteFile(Path("expected.bin"), expected);
  ExpectTheSameThroughEveryCommand({"anim.gif"}, {"expected.bin"});

  // A still PNG already 18 x 8 whose greys are the levels themselves, so it is compared with a
  // record of those levels.
  std::vector<std::uint8_t> grey;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 18; ++c) grey.push_back(GreyOfLevel((c + r) % 8));
  WriteFile(Path("still.png"), test_support::MakePng(18, 8, 0, grey));
  // --duration=500 gives 25 ticks: a tick is 20 ms, as the GIF's 40 ms making 2 ticks also shows.
  WriteFile(Path("still.bin"),
            Record(25, [](int c, int r) { return static_cast<std::uint8_t>((c + r) % 8); }));
  ExpectTheSameThroughEveryCommand({"--duration=500", "still.png"}, {"still.bin"});
}

// reason is the text expected after "varnolux-frames: " and the file's name.
struct BadPicture {
  std::string label;
  std::string name;
  std::string content;
  std::string reason;
};

std::vector<BadPicture> BadPictures() {
  std::vector<Colour> palette(4, Colour{255, 255, 255});
  GifPicture picture{0, 0, 18, 8, std::vector<std::uint8_t>(144, 1), 10};
  const std::string gif = MakeGif(18, 8, palette, {picture});
  std::vector<std::uint8_t> grey(144, 200);
  const std::string png = test_support::MakePng(18, 8, 0, grey);
  std::string corruptPng = png;
  // A byte 20 from the end is flipped; the expected reason shows it falls in the compressed data,
  // whose check then fails.
  corruptPng[corruptPng.size() - 20] = static_cast<char>(corruptPng[corruptPng.size() - 20] ^ 0x55);
  const std::string screen = std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13) + ";";
  // A screen of 18 x 8 with a picture of 65535 x 65535 on it.
  const std::string hugePicture =
      std::string("GIF89a\x12\x00\x08\x00\x80\x00\x00", 13) + std::string(6, '\0') +
      std::string("\x2C\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x02\x02\x44\x01\x00;", 16);
  const std::string noColours =
      std::string("GIF89a\x12\x00\x08\x00\x00\x00\x00", 13) +
      std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 16);
  // The limits in the reasons: a GIF screen or picture may hold 4194304 pixels, 2048 x 2048, and a
  // PNG 16384 pixels a side.
  return {
      {"a GIF cut in its picture", "bad.gif", gif.substr(0, gif.size() - 6),
       "not a whole GIF: the file ends too soon"},
      {"a GIF of its signature only", "bad.gif", "GIF89a", "not a whole GIF: the file ends too soon"},
      // After the header, the palette, the control block and the picture's
      // description (43 bytes), codes of 3 bits that make no picture.
      {"a GIF whose picture data is noise", "bad.gif",
       gif.substr(0, 43) + std::string("\x02\x05\xFF\xFF\xFF\xFF\xFF\x00;", 9),
       "not a readable GIF: Image is defective, decoding aborted"},
      {"a GIF screen of 65535 x 65535", "huge.gif", screen,
       "the GIF's screen is 65535 x 65535 pixels, more than the 4194304 pixels taken"},
      {"a GIF picture of 65535 x 65535", "huge.gif", hugePicture,
       "picture 0 of the GIF is 65535 x 65535 pixels, more than the 4194304 pixels taken"},
      {"a GIF without colours", "bad.gif", noColours, "picture 0 of the GIF has no colours"},
      {"a PNG cut short", "bad.png", png.substr(0, png.size() - 30),
       "not a whole PNG: the file ends too soon"},
      {"a PNG whose compressed data is broken", "bad.png", corruptPng,
       "not a readable PNG: IDAT: incorrect data check"},
      {"a PNG of 100000 x 100000", "huge.png", test_support::PngHeaderOnly(100000, 100000),
       "the PNG is wider or higher than the 16384 pixels a side taken"},
      {"a PNG of its signature only", "bad.png", png.substr(0, 8), "not a whole PNG: the file ends too soon"},
      {"told a picture, neither", "text.txt", "hello", "is neither a GIF nor a PNG picture"},
  };
}

// Every bad picture, told to be a picture, is refused by all seven commands with exit status 1,
// one line of reason, nothing on standard output and no file named out.
TEST_F(FramesInputs, ABadPictureIsRefusedWithItsReasonAndNothingIsWritten) {
  for (const BadPicture& bad : BadPictures()) {
    SCOPED_TRACE(bad.label);
    WriteFile(Path(bad.name), bad.content);
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"info"}, {"check"}, {"show"}, {"bml"}, {"gif"}, {"png"}, {"png", "--sheet"}}) {
      std::vector<std::string> arguments = command;
      arguments.insert(arguments.end(), {"--as", "picture", bad.name});
      // Only the writing commands take an output operand, and out must still not exist after they
      // fail.
      if (command[0] == "bml" || command[0] == "gif" || command[0] == "png") arguments.push_back("out");
      const ProcessResult run = Frames(arguments);
      EXPECT_EQ(run.exitStatus, 1) << command[0];
      EXPECT_EQ(run.standardError, "varnolux-frames: " + bad.name + ": " + bad.reason + "\n") << command[0];
      EXPECT_EQ(run.standardOutput, "") << command[0];
      EXPECT_FALSE(std::filesystem::exists(Path("out"))) << command[0];
    }
    // Removed so the folder holds no earlier case's picture when the next one is written.
    std::filesystem::remove(Path(bad.name));
  }
}

}  // namespace
}  // namespace varnolux
