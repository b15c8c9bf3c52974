// The page's host for a run. It may start in virtual time, with wxl's
// scripted rules (the shared scripted host): a key script typed as fast as
// the page can run it (?keys=), or the way to a demonstration (?demo=KEY:
// the start-up and the menu key). Then, or at once, it goes live: real
// time, keys from the page, as a visitor watches it; keys given with a
// demonstration are typed on its own clock. The page's screenshots and
// recordings are served throughout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/frame_hash.h"
#include "host/key_script.h"
#include "host/scripted_host.h"
#include "host/web/live_host.h"
#include "host/web/options.h"
#include "host/web/page_outputs.h"
#include "host/web/picture.h"

namespace web {

class PageHost final : public host::ScriptedHost {
 public:
  // `live_keys`: the script typed in real time once live (for --demo).
  PageHost(const PageOptions& options, host::KeyFeeder start, host::KeyFeeder live_keys);

  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;
  void console_output(std::string_view text) override;
  void stop(pc::Machine& machine) override;

  bool live() const { return live_; }
  // The program ended with `status`: a scripted run still in virtual time
  // reports it and the page goes on live (showing the program's end).
  void program_ended(int status);
  // Shows the machine's last frame, if it delivered one.
  void present_last(const pc::Machine& machine);
  // The machine stands still (the program ended): the inspector panel as
  // the page asks, and the picture (see LiveHost::follow_panel).
  void follow_panel(pc::Machine& machine) { live_host_.follow_panel(machine); }
  // The program's menu item `key` returned (its after-item hook).
  void item_returned(char key);
  PageOutputs& outputs() { return outputs_; }
  // The program's standard output so far.
  const std::string& console_text() const { return console_text_; }

 private:
  void run_ended(const std::string& message) override;
  // The scripted part's report, as the page shows it and tests read it.
  void report_script(int status, const std::string& message);
  void go_live(const std::string& message);
  void script_frame(pc::Machine& machine, const pc::Frame& frame);
  void script_wait_key(pc::Machine& machine);
  void live_frame(pc::Machine& machine, const pc::Frame& frame);
  void live_wait_key(pc::Machine& machine);
  // Tells the page of a key a script has just put in the buffer.
  void note_typed(const pc::Machine& machine);
  void present(const pc::Machine& machine, const pc::Frame& frame);

  const PageOptions& options_;
  bool to_demo_;  // the part in virtual time only goes to the demonstration
  bool live_ = false;
  LiveHost live_host_;
  host::KeyFeeder live_keys_;
  uint64_t live_frames_ = 0;
  bool noted_ = false;  // the key in the buffer was told to the page
  Picture picture_;
  host::FrameHasher hasher_;
  std::string hashes_;
  std::string console_text_;
  PageOutputs outputs_;
  double last_yield_ms_ = 0;
};

}  // namespace web
