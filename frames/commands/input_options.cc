#include "frames/commands/input_options.h"

#include "frames/input_kind.h"

namespace varnolux::frames {
namespace {

template <typename Word>
Word Choice(const Arguments& arguments, std::string_view option,
            std::initializer_list<std::pair<std::string_view, Word>> words, Word fallback) {
  const auto found = arguments.values.find(option);
  if (found == arguments.values.end()) return fallback;
  std::string listed;
  for (const auto& [word, value] : words) {
    if (found->second == word) return value;
    listed += (listed.empty() ? "" : ", ") + std::string(word);
  }
  throw UsageError(std::string(option) + " takes one of " + listed + ", not '" + found->second + "'");
}

}  // namespace

const std::string_view kInputHelp =
    "\n"
    "FILE is a frame file, a BLM or BML movie (by its name's extension,\n"
    "converted as varnolux-convert converts it), or a GIF or PNG picture (by\n"
    "its first bytes), fitted to 18 x 8 pixels of 8 levels; \"-\" is standard\n"
    "input, read as a frame file unless --as says otherwise.\n"
    "  --as frames|blm|bml|picture   what FILE holds, whatever its name\n"
    "  -W, --warnings                the movie conversion's warnings too\n"
    "  --fit contain|cover|stretch   the whole picture with dark bars (default),\n"
    "                                its middle cut out, or stretched\n"
    "  --resample nearest|area       default: nearest for a whole multiple of\n"
    "                                18 x 8, area otherwise\n"
    "  --dither none|ordered|diffusion   default none\n"
    "  --invert                      light for dark\n"
    "  --duration MS                 how long a still picture lasts (default 1000)\n";

OptionSet WithInputOptions(OptionSet options) {
  for (const std::string_view flag : {"-W", "--warnings", "--invert"}) options.flags.push_back(flag);
  for (const std::string_view valued : {"--as", "--fit", "--resample", "--dither", "--duration"})
    options.valued.push_back(valued);
  return options;
}

InputOptions InputOptionsOf(const Arguments& arguments) {
  InputOptions options;
  if (arguments.Has("--as")) {
    options.as = KindNamed(arguments.values.at("--as"));
    if (!options.as)
      throw UsageError("--as takes one of frames, blm, bml, picture, not '" + arguments.values.at("--as") +
                       "'");
  }
  options.warnings = arguments.Has("-W") || arguments.Has("--warnings");
  PictureOptions& picture = options.picture;
  picture.fit =
      Choice(arguments, "--fit",
             {{"contain", Fit::kContain}, {"cover", Fit::kCover}, {"stretch", Fit::kStretch}}, Fit::kContain);
  if (arguments.Has("--resample"))
    picture.resample = Choice(arguments, "--resample",
                              {{"nearest", Resample::kNearest}, {"area", Resample::kArea}}, Resample::kArea);
  picture.dither =
      Choice(arguments, "--dither",
             {{"none", Dither::kNone}, {"ordered", Dither::kOrdered}, {"diffusion", Dither::kDiffusion}},
             Dither::kNone);
  picture.invert = arguments.Has("--invert");
  picture.stillMilliseconds = static_cast<std::uint32_t>(arguments.Number("--duration", 1, 3600000, 1000));
  return options;
}

}  // namespace varnolux::frames
