// The page's host for a scripted run. Its rules are wxl's own (the shared
// scripted host), so the same script gives the same frames; the page adds
// the frame hashes, kept as wxl --frame-hashes writes them, and lets the
// page draw and breathe while the machine runs unthrottled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/frame_hash.h"
#include "host/scripted_host.h"
#include "host/web/inspect_panel.h"
#include "host/web/options.h"
#include "host/web/picture.h"

namespace web {

class ScriptHost final : public host::ScriptedHost {
 public:
  ScriptHost(const PageOptions& options, host::KeyFeeder feeder)
      : ScriptedHost(host::RunLimits{options.max_frames, options.max_seconds}, std::move(feeder)),
        options_(options) {
    end_when_out_of_keys("");
  }

  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;
  void console_output(std::string_view text) override;

  // Shows the machine's last frame, if it delivered one.
  void present_last(const pc::Machine& machine);

  const std::string& hashes() const { return hashes_; }
  // The program's standard output so far.
  const std::string& console_text() const { return console_text_; }

 private:
  void present(const pc::Machine& machine, const pc::Frame& frame);

  const PageOptions& options_;
  Picture picture_;
  InspectPanel panel_;
  std::string hashes_;
  std::string console_text_;
  host::FrameHasher hasher_;
  double last_yield_ms_ = 0;
};

}  // namespace web
