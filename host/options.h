// The wxl command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/monitor_layout.h"
#include "pc/machine/config.h"

namespace host {

enum class ProgramChoice : uint8_t { Demo, SelfDemo };

// What the window's Alt+R records.
enum class RecordFormat : uint8_t { Gif, Webm, Mp4 };

struct Options {
  bool headless = false;
  std::string keys;         // key script, inline or @FILE
  bool keys_given = false;  // --keys was given (the page: a scripted run)
  char demo_key = 0;        // --demo: the demonstration to run, 0 for the menu
  ProgramChoice program = ProgramChoice::Demo;
  uint64_t frames = 0;  // end after this many frames; 0 = no limit
  double seconds = 0;   // end at this virtual time; 0 = no limit
  std::string screenshot;
  bool aspect_png = false;
  std::string frames_dir;
  std::string record;
  std::string frame_hashes;
  std::string dump_vram;
  std::string inspect_png;  // the inspector's view of the last frame
  // --inspect-line: the view as the beam starts this scan line of the last
  // frame (mid-frame); -1 at the frame's end.
  int inspect_line = -1;
  bool inspect_planes = false;  // the inspector's memory as the four planes
  std::string dir;              // the program's current directory
  double speed = 1.0;
  pc::Adapter adapter = pc::Adapter::Vga;
  pc::BusClass bus = pc::kDefaultBus;
  bool square = false;  // --aspect square
  Scaling scaling = Scaling::Sharp;
  int scale = 0;  // starting window scale; 0 = fit the desktop
  bool fullscreen = false;
  RecordFormat record_format = RecordFormat::Gif;  // Alt+R's
  bool hashes = false;                             // the page: report frame hashes
  bool inspect = false;                            // the inspector open from the start
  bool help = false;
  bool version = false;
  std::string command_line;  // as typed, for the DOS prompt
};

struct ParsedOptions {
  Options options;
  std::string error;  // one line; empty when the command line is good
};

// Where an option is taken: wxl's command line, the page's URL (?name=value,
// passed as --name value).
inline constexpr unsigned kOnCommandLine = 1;
inline constexpr unsigned kInPage = 2;

// The largest --frames.
inline constexpr uint64_t kMaxFrames = 999'999'999'999;

// `default_dir` is the program's directory when --dir is not given; `scope`
// which options are known (kOnCommandLine or kInPage).
ParsedOptions parse_options(const std::vector<std::string>& args, const std::string& default_dir,
                            unsigned scope = kOnCommandLine);

// The names of the options known in `scope`, as "--name".
std::vector<std::string> option_names(unsigned scope);

// `title`: what the command runs, as the second line says it.
std::string help_text(const std::string& title = "the WXL GRAPHIC FUNCTION demonstration");
std::string version_text();

}  // namespace host
