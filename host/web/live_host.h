// The page's host for a person at the keyboard: the machine runs in real
// time, paced by its own clock (70 or 60 Hz, whatever the mode's timing),
// draws each frame it waits on, takes keys from the page, and sleeps while
// the program waits for a key. The time controls (pause, steps, speed) hold
// it at a frame or mid-frame and scale its pace.
#pragma once

#include <functional>
#include <string>

#include <string_view>

#include "host/time_control.h"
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
  void stop(pc::Machine& machine) override;

  // Shows the machine's last frame, if it delivered one.
  void present_last(const pc::Machine& machine);
  // The machine stands still (the program ended): opens or closes the
  // inspector panel as the page asks, and shows the picture and the panel
  // (laid out again for the page's room).
  void follow_panel(pc::Machine& machine);
  // Called wherever this host takes the page's input (at frames, waits and
  // holds), for the page's other requests.
  void on_input(std::function<void(const pc::Machine&)> serve) { serve_ = std::move(serve); }
  // The inspector panel, which a host that hands over to this one (the
  // page's scripted part) follows the machine with before.
  InspectPanel& panel() { return panel_; }
  // The program's standard output so far.
  const std::string& console_text() const { return console_text_; }

 private:
  // `mid_frame`: `frame` is the picture at the beam of a scan-line step.
  void present(const pc::Machine& machine, const pc::Frame& frame, bool mid_frame = false);
  // Moves the keys typed on the page into the BIOS buffer (a key that does
  // not fit is lost, as on the real machine) and applies the time
  // commands; powers off on a restart.
  void pump_input(pc::Machine& machine);
  // Shows `shown` and holds the machine while the time controls say so.
  void hold(pc::Machine& machine, const pc::Frame& shown, bool mid_frame);
  // Tells the page the time controls' state when it changed.
  void show_time();
  // Pins virtual time `now` to the wall clock now.
  void anchor(pc::Picos now);
  // Wall time at which virtual time `t` is due, at the chosen speed.
  double due_ms(pc::Picos t) const;

  Picture picture_;
  InspectPanel panel_;
  host::TimeControl time_;
  uint64_t time_shown_ = UINT64_MAX;  // the controls' changes() the page shows
  bool holding_shown_ = false;
  bool report_hashes_;
  host::Scaling scaling_;
  bool anchored_ = false;
  double anchor_wall_ms_ = 0;  // wall time at virtual time anchor_time_
  pc::Picos anchor_time_ = 0;
  double last_yield_ms_ = 0;
  std::string console_text_;
  std::function<void(const pc::Machine&)> serve_;
};

}  // namespace web
