/*
 * Turns the command line into a checked Options value and supplies the text for --help. Arguments
 * are read once from left to right, and an option that takes a value also consumes the argument
 * after it. Numbers go through one strict parser and then a range check, and the first bad
 * argument ends the parse. The rule that joins two options is tested after the loop, so their
 * order on the line does not matter.
 */
#include "app/Options.h"

#include <charconv>

namespace app {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so for
// "12x" r.ptr stands at the x and the result is false. Empty text, leading white space and a value
// out of T's range fail as well.
template <class T> bool ParseNumber(const std::string& text, T& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

std::string HelpText() {
  return "usage: tapclimb [options]\n"
         "Plays in a window (F11: full screen, F12: screenshot into the data folder);\n"
         "without a display it runs headless.\n"
         "  --headless          run without a window, on a manual clock\n"
         "  --frames N          with --headless: run N frames (default 600), then quit\n"
         "  --screenshot FILE   with --headless: draw frame N and write it to FILE (PNG); an\n"
         "                      error when autoplayed rounds end before frame N\n"
         "  --seed S            seed the random source so that a run repeats exactly\n"
         "  --data-dir DIR      keep preferences and screenshots in DIR\n"
         "                      (default $XDG_DATA_HOME/tapclimb; also TAPCLIMB_DATA_DIR)\n"
         "  --autoplay N        with --headless: a player plays N rounds; prints each round's\n"
         "                      score, rows cleared, kills and length, then the totals; plays in\n"
         "                      a fresh temporary data folder unless one is given\n"
         "  --error-rate R      autoplay: share of taps on the wrong side, 0 to 1 (default 0.15)\n"
         "  --tap-delay S       autoplay: seconds between two taps (default 0.15)\n"
         "  --help              show this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop's own ++i then reaches the next option. Whatever
    // follows is taken, even if it looks like an option: "--seed --help" fails as a bad seed.
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    // Reading goes on after --help, so a bad argument later in the line still gives an error.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const std::string* v = value("--frames");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.frames) || o.frames < 0) {
        error = "--frames wants a whole number of frames, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      const std::string* v = value("--seed");
      if (!v) return std::nullopt;
      std::uint64_t s = 0;
      if (!ParseNumber(*v, s)) {
        error = "--seed wants a non-negative whole number, not '" + *v + "'";
        return std::nullopt;
      }
      // Set only when the option is given: without it main leaves the random source alone and an
      // autoplay falls back to seed 1.
      o.seed = s;
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--data-dir wants a folder";
        return std::nullopt;
      }
      o.dataDir = *v;
    } else if (a == "--autoplay") {
      const std::string* v = value("--autoplay");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.autoplayRounds) || o.autoplayRounds < 1) {
        error = "--autoplay wants a number of rounds of at least 1, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--error-rate") {
      const std::string* v = value("--error-rate");
      if (!v) return std::nullopt;
      // The range is tested in negated form so that NaN, which from_chars can read from text, is
      // refused too: both comparisons are false for it.
      if (!ParseNumber(*v, o.errorRate) || !(o.errorRate >= 0 && o.errorRate <= 1)) {
        error = "--error-rate wants a share from 0 to 1, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--tap-delay") {
      const std::string* v = value("--tap-delay");
      if (!v) return std::nullopt;
      // The lower bound is one frame at 60 frames per second: 0.016 is refused, 0.017 passes.
      if (!ParseNumber(*v, o.tapDelay) || !(o.tapDelay >= 1.0 / 60 && o.tapDelay <= 10)) {
        error = "--tap-delay wants seconds from 1/60 to 10, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      const std::string* v = value("--screenshot");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--screenshot wants a file name";
        return std::nullopt;
      }
      o.screenshot = *v;
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  // Waived with --help, since main then prints the text and runs nothing.
  if (!o.screenshot.empty() && !o.headless && !o.help) {
    error = "--screenshot needs --headless (in a window, F12 takes screenshots)";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
