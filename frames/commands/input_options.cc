/*
 * Adds the options for reading any kind of input to every command, and turns the ones given into
 * the InputOptions that FrameInput takes. WithInputOptions must run before ParseArguments, which
 * refuses any name it does not list. InputOptionsOf then reads the parsed Arguments, throwing
 * UsageError for an unknown word, a number out of range or two options that exclude each other.
 * kInputHelp is the help text that goes with these options.
 */
#include "frames/commands/input_options.h"

#include "frames/input_kind.h"

namespace varnolux::frames {
namespace {

// Maps an option's word to its value by exact, case-sensitive match; an absent option gives
// fallback. For --fit with "wide", the message is "--fit takes one of contain, cover, stretch, not
// 'wide'".
template <typename Word>
Word Choice(const Arguments& arguments, std::string_view option,
            std::initializer_list<std::pair<std::string_view, Word>> words, Word fallback) {
  const auto found = arguments.values.find(option);
  if (found == arguments.values.end()) return fallback;
  std::string listed;
  for (const auto& [word, value] : words) {
    if (found->second == word) return value;
    // The list grows only while no word has matched, so it is complete exactly when it reaches the
    // throw.
    listed += (listed.empty() ? "" : ", ") + std::string(word);
  }
  throw UsageError(std::string(option) + " takes one of " + listed + ", not '" + found->second + "'");
}

}  // namespace

const std::string_view kInputHelp =
    "\n"
    "FILE is a frame file, a BLM or BML movie (by its name's extension,\n"
    "converted as varnolux-convert converts it), or a GIF or PNG picture (by\n"
    "its name's extension or its first bytes), fitted to 18 x 8 pixels of 8\n"
    "levels; \"-\" is standard input, read as a frame file unless --as says\n"
    "otherwise. A UTF-8 text (by a .txt name) runs across the display in the\n"
    "viewer's own font, from the right edge until it has left, its lines one\n"
    "after another.\n"
    "  --as frames|blm|bml|picture|text   what FILE holds, whatever its name\n"
    "  -W, --warnings                the movie conversion's warnings too\n"
    "  --fit contain|cover|stretch   the whole picture with dark bars (default),\n"
    "                                its middle cut out, or stretched\n"
    "  --resample nearest|area       default: nearest for a whole multiple of\n"
    "                                18 x 8, area otherwise\n"
    "  --dither none|ordered|diffusion   default none\n"
    "  --invert                      light for dark\n"
    "  --duration MS                 how long a still picture or text lasts\n"
    "                                (default 1000)\n"
    "  --text WORDS                  the text WORDS, in place of FILE\n"
    "  --step MS                     a text moves a column every MS (default 60,\n"
    "                                1 to 60000), in whole ticks of 20 ms\n"
    "  --loop-gap N                  one turn of a loop instead: N dark columns\n"
    "                                from the end of the text to its start\n"
    "  --still                       each line of the text still and centred\n"
    "                                (at most 18 columns) for --duration\n"
    "  --level L                     the level of a text's lit pixels (1 to 7,\n"
    "                                default 7)\n";

// The names are pushed onto the command's own lists, so ParseArguments accepts them next to the
// command's options. -W and --warnings are separate flags with the same meaning.
OptionSet WithInputOptions(OptionSet options) {
  for (const std::string_view flag : {"-W", "--warnings", "--invert", "--still"})
    options.flags.push_back(flag);
  for (const std::string_view valued :
       {"--as", "--fit", "--resample", "--dither", "--duration", "--text", "--step", "--loop-gap", "--level"})
    options.valued.push_back(valued);
  options.firstOperandOption = kTextOption;
  return options;
}

InputOptions InputOptionsOf(const Arguments& arguments) {
  InputOptions options;
  if (arguments.Has("--as")) {
    // KindNamed gives an empty result for a word it does not know, which is refused here with
    // every accepted word listed.
    options.as = KindNamed(arguments.values.at("--as"));
    if (!options.as)
      throw UsageError("--as takes one of frames, blm, bml, picture, text, not '" +
                       arguments.values.at("--as") + "'");
  }
  options.warnings = arguments.Has("-W") || arguments.Has("--warnings");
  PictureOptions& picture = options.picture;
  picture.fit =
      Choice(arguments, "--fit",
             {{"contain", Fit::kContain}, {"cover", Fit::kCover}, {"stretch", Fit::kStretch}}, Fit::kContain);
  // Set only when given, so picture.resample otherwise keeps its own default, which the help says
  // depends on the picture's size. Since the option is present here, Choice's kArea fallback is
  // not reached.
  if (arguments.Has("--resample"))
    picture.resample = Choice(arguments, "--resample",
                              {{"nearest", Resample::kNearest}, {"area", Resample::kArea}}, Resample::kArea);
  picture.dither =
      Choice(arguments, "--dither",
             {{"none", Dither::kNone}, {"ordered", Dither::kOrdered}, {"diffusion", Dither::kDiffusion}},
             Dither::kNone);
  picture.invert = arguments.Has("--invert");
  // Read once and shared: the still time of a picture is also the still time of a text, copied
  // into motion below.
  picture.stillMilliseconds =
      static_cast<std::uint32_t>(arguments.Number("--duration", 1, kMaxStillMilliseconds, 1000));

  // These pairs are refused before the text options are read. --text says what the input is, so
  // --as cannot come with it. --still keeps each line in place, so the motion settings --step and
  // --loop-gap cannot come with it.
  RefuseTogether(arguments, "--text", "--as");
  RefuseTogether(arguments, "--still", "--step");
  RefuseTogether(arguments, "--still", "--loop-gap");
  if (arguments.Has("--text")) options.text = arguments.values.at("--text");
  TextMotion& motion = options.motion;
  motion.stepMilliseconds =
      static_cast<std::uint32_t>(arguments.Number("--step", 1, kMaxStepMilliseconds, 60));
  // When --loop-gap is absent, loopGap is left as it is; given, it sets one turn of a loop with
  // that many dark columns, 0 included.
  if (arguments.Has("--loop-gap"))
    motion.loopGap = static_cast<std::uint32_t>(arguments.Number("--loop-gap", 0, kMaxLoopGap, 0));
  motion.still = arguments.Has("--still");
  motion.stillMilliseconds = picture.stillMilliseconds;
  // The help's range is 1 to 7, with 7 by default. Level 0 is refused, since a text lit at level 0
  // would not show.
  motion.level = static_cast<std::uint8_t>(arguments.Number("--level", 1, kBrightestLevel, kBrightestLevel));
  motion.invert = picture.invert;
  return options;
}

}  // namespace varnolux::frames
