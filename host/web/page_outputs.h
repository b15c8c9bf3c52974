// The page's own outputs, made on request from its buttons: a screenshot
// of the frame on screen, the same PNG bytes as wxl --screenshot writes for
// it, and a GIF recording by wxl's recorder, downloaded when stopped.
#pragma once

#include <string>

#include "host/gif_writer.h"
#include "pc/machine/frame.h"

namespace pc {
class Machine;
}

namespace web {

class PageOutputs {
 public:
  // A displayed frame: recorded while a recording runs.
  void frame(const pc::Frame& frame) {
    if (recording_) recorder_.add(frame);
  }
  // Takes the page's requests and answers them.
  void serve(const pc::Machine& machine);
  // The run is over: a recording still running is finished and downloaded.
  void finish(const pc::Machine& machine);

 private:
  void screenshot(const pc::Machine& machine);
  void start_recording(const pc::Machine& machine);
  void stop_recording(const pc::Machine& machine);

  host::GifRecorder recorder_;
  bool recording_ = false;
};

}  // namespace web
