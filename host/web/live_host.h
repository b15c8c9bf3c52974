// The page's host for a person at the keyboard: the machine runs in real
// time, paced by its own clock (70 or 60 Hz, whatever the mode's timing),
// draws each frame it waits on, takes keys from the page, and sleeps while
// the program waits for a key.
#pragma once

#include <string>

#include <string_view>

#include "host/web/inspect_panel.h"
#include "host/web/picture.h"
#include "pc/machine/host.h"

namespace web {

class LiveHost final : public pc::Host {
 public:
  // `report_hashes`: tell the page the hash of each frame it shows.
  LiveHost(bool report_hashes, host::Scaling scaling)
      : report_hashes_(report_hashes), scaling_(scaling) {}

  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;
  void console_output(std::string_view text) override;

  // Shows the machine's last frame, if it delivered one.
  void present_last(const pc::Machine& machine);
  // The machine stands still (the program ended): opens or closes the
  // inspector panel as the page asks, and shows the picture and the panel
  // (laid out again for the page's room).
  void follow_panel(pc::Machine& machine);
  // The program's standard output so far.
  const std::string& console_text() const { return console_text_; }

 private:
  void present(const pc::Machine& machine, const pc::Frame& frame);
  // Moves the keys typed on the page into the BIOS buffer (a key that does
  // not fit is lost, as on the real machine); powers off on a restart.
  void pump_input(pc::Machine& machine);
  // Pins virtual time `now` to the wall clock now.
  void anchor(pc::Picos now);

  Picture picture_;
  InspectPanel panel_;
  bool report_hashes_;
  host::Scaling scaling_;
  bool anchored_ = false;
  double wall_origin_ms_ = 0;  // wall time at virtual time 0
  double last_yield_ms_ = 0;
  std::string console_text_;
};

}  // namespace web
