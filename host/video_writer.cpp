// Video through libavformat and libavcodec, where the build has them,
// opened at the first recording (host/video_library.h).
#include "host/video_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "host/monitor_layout.h"
#include "host/monitor_scaler.h"
#include "host/output_file.h"

#include "host/video_library.h"

namespace host {

namespace {

std::string extension_of(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

bool is_video_path(const std::string& path) {
  const std::string ext = extension_of(path);
  return ext == "webm" || ext == "mp4";
}

#if WXL_HAVE_VIDEO

bool video_recording_built_in() {
  return true;
}

struct VideoRecorder::State {
  explicit State(const VideoLibrary& library) : av(library) {}
  const VideoLibrary& av;
  OutputFile out;
  bool no_overwrite = false;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVIOContext* io = nullptr;
  AVFrame* yuv = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int box_w = 0, box_h = 0;
  MonitorScaler scaler;
  std::vector<uint32_t> mode, box;
  int mode_w = 0, mode_h = 0;
  bool started = false;
  pc::Picos origin = 0;
  uint64_t last_number = 0;
  int64_t last_pts = -1;
  bool failed = false;

  ~State() {
    if (sws != nullptr) av.sws_freeContext(sws);
    av.av_frame_free(&yuv);
    av.av_packet_free(&packet);
    av.avcodec_free_context(&codec);
    if (format != nullptr) av.avformat_free_context(format);
    if (io != nullptr) {
      av.av_freep(&io->buffer);
      av.avio_context_free(&io);
    }
  }
};

namespace {

int write_packet(void* opaque, uint8_t* data, int size) {
  auto* file = static_cast<std::FILE*>(opaque);
  return std::fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)
             ? size
             : AVERROR(EIO);
}

int64_t seek_file(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(opaque);
  if (whence == AVSEEK_SIZE) return -1;
  if (fseeko(file, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(EIO);
  return ftello(file);
}

std::string av_message(const VideoLibrary& av, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av.av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

VideoRecorder::VideoRecorder() = default;
VideoRecorder::~VideoRecorder() {
  discard();
}

bool VideoRecorder::is_open() const {
  return state_ != nullptr && state_->out.file() != nullptr;
}

const std::string& VideoRecorder::path() const {
  static const std::string none;
  return state_ != nullptr ? state_->out.path() : none;
}

bool VideoRecorder::open(const std::string& path, int box_w, int box_h, bool no_overwrite) {
  discard();
  frames_written_ = 0;
  std::string unloadable;
  const VideoLibrary* library = video_library(unloadable);
  if (library == nullptr) {
    error_ = "cannot record video: " + unloadable + "; record a .gif";
    return false;
  }
  const VideoLibrary& av = *library;
  state_ = std::make_unique<State>(av);
  State& s = *state_;
  s.no_overwrite = no_overwrite;
  s.box_w = box_w & ~1;  // 4:2:0 colour wants even sides
  s.box_h = box_h & ~1;
  const bool webm = extension_of(path) == "webm";
  av.av_log_set_level(AV_LOG_ERROR);  // the encoders' reports are not wxl's messages
  const auto fail = [&](const std::string& why) {
    error_ = "cannot record '" + path + "': " + why;
    discard();
    return false;
  };
  if (!s.out.open(path)) {
    error_ = s.out.error();
    state_.reset();
    return false;
  }
  if (av.avformat_alloc_output_context2(&s.format, nullptr, webm ? "webm" : "mp4", nullptr) < 0) {
    return fail("no such container in this FFmpeg");
  }
  const AVCodec* codec = nullptr;
  for (const char* name : webm ? std::vector<const char*>{"libvpx-vp9", "libvpx"}
                               : std::vector<const char*>{"libx264", "mpeg4"}) {
    if ((codec = av.avcodec_find_encoder_by_name(name)) != nullptr) break;
  }
  if (codec == nullptr) return fail("this FFmpeg has no encoder for it");
  s.codec = av.avcodec_alloc_context3(codec);
  s.codec->width = s.box_w;
  s.codec->height = s.box_h;
  s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  // Microseconds: each frame at its own time, whatever the mode's rate.
  s.codec->time_base = AVRational{1, 1000000};
  s.codec->framerate = AVRational{70086, 1000};
  // A key frame every 10 s at 70 Hz; as many threads as the encoder likes.
  s.codec->gop_size = 700;
  s.codec->thread_count = 0;
  // Settings measured on the tour, whose dithered palette cycling and
  // sprites at 70 frames a second are hard for these codecs (its first
  // 15 s are 71 % of the MP4). H.264: preset slow, tuned for animation,
  // the deblocking filter turned down (it smooths the pixels' edges),
  // adaptive quantisation that gives dark pictures their share (the
  // palette's fade-in is dithered in the dark), up to 8 B-frames and 6
  // reference frames, CRF 34: 5.2 MB in 70 s of user time (x264's threads
  // share it; the tour is 69.5 s), mean error per channel 7.5 over seven
  // of its pictures. Preset medium at CRF 33 made 7.3 MB (error 6.6, 53 s),
  // with this deblocking at CRF 36 5.3 MB (7.6, 57 s); the tuning's own
  // 5 B-frames and 10 reference frames made 5.15 MB in 85 s; deblocking
  // off was worse and no smaller; full-size colour planes (4:4:4) made a
  // file a third larger at the same CRF. VP9 in real-time mode for
  // screen content at CRF 50 made 16.5 MB where CRF 40 for ordinary
  // content made 38.9 MB (its good-quality mode was no smaller and four
  // times slower).
  if (std::strcmp(codec->name, "libx264") == 0) {
    s.codec->max_b_frames = 8;
    s.codec->refs = 6;
    av.av_opt_set(s.codec->priv_data, "preset", "slow", 0);
    av.av_opt_set(s.codec->priv_data, "tune", "animation", 0);
    av.av_opt_set(s.codec->priv_data, "crf", "34", 0);
    av.av_opt_set(s.codec->priv_data, "deblock", "-3:-3", 0);
    av.av_opt_set(s.codec->priv_data, "aq-mode", "3", 0);
  } else if (std::strcmp(codec->name, "libvpx-vp9") == 0 ||
             std::strcmp(codec->name, "libvpx") == 0) {
    s.codec->bit_rate = 0;
    av.av_opt_set(s.codec->priv_data, "crf", "50", 0);
    av.av_opt_set(s.codec->priv_data, "deadline", "realtime", 0);
    av.av_opt_set(s.codec->priv_data, "cpu-used", "8", 0);
    av.av_opt_set(s.codec->priv_data, "row-mt", "1", 0);
    av.av_opt_set(s.codec->priv_data, "tune-content", "screen", 0);
  }
  if ((s.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  int rc = av.avcodec_open2(s.codec, codec, nullptr);
  if (rc < 0) return fail("encoder: " + av_message(av, rc));
  s.stream = av.avformat_new_stream(s.format, nullptr);
  if (s.stream == nullptr) return fail("out of memory");
  s.stream->time_base = s.codec->time_base;
  av.avcodec_parameters_from_context(s.stream->codecpar, s.codec);
  auto* buffer = static_cast<uint8_t*>(av.av_malloc(65536));
  s.io = av.avio_alloc_context(buffer, 65536, 1, s.out.file(), nullptr, write_packet, seek_file);
  if (s.io == nullptr) return fail("out of memory");
  s.format->pb = s.io;
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  rc = av.avformat_write_header(s.format, nullptr);
  if (rc < 0) return fail(av_message(av, rc));
  s.yuv = av.av_frame_alloc();
  s.packet = av.av_packet_alloc();
  s.yuv->format = AV_PIX_FMT_YUV420P;
  s.yuv->width = s.box_w;
  s.yuv->height = s.box_h;
  if (av.av_frame_get_buffer(s.yuv, 0) < 0) return fail("out of memory");
  // 0x00RRGGBB words are the bytes B, G, R, 0. The picture keeps its size
  // (every pixel's brightness its own); the colour planes, at half size,
  // are filtered rather than sampled, which keeps dithered colours from
  // aliasing into patterns (and saved 8 % on the tour's MP4).
  s.sws = av.sws_getContext(s.box_w, s.box_h, AV_PIX_FMT_BGR0, s.box_w, s.box_h, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (s.sws == nullptr) return fail("no colour conversion");
  s.box.assign(size_t(s.box_w) * size_t(s.box_h), 0);
  return true;
}

namespace {

// Sends `frame` (nullptr: the end) and writes the packets it gives.
bool encode(VideoRecorder::State& s, AVFrame* frame);

}  // namespace

void VideoRecorder::add(const pc::Frame& frame) {
  if (!is_open() || state_->failed) return;
  State& s = *state_;
  const VideoLibrary& av = s.av;
  if (!s.started) {
    s.started = true;
    s.origin = frame.time;
  } else if (frame.repeats && frame.number == s.last_number + 1) {
    s.last_number = frame.number;
    return;  // the same picture goes on
  }
  s.last_number = frame.number;
  const int64_t pts = static_cast<int64_t>((frame.time - s.origin) / 1000000);
  if (pts <= s.last_pts) return;
  // The mode's picture, nearest pixels into the box.
  const int repeat = frame.row_repeat > 0 ? frame.row_repeat : 1;
  const int w = frame.width, h = frame.lines / repeat;
  if (w != s.mode_w || h != s.mode_h) {
    s.mode_w = w;
    s.mode_h = h;
    const MonitorLayout m = lay_out(s.box_w, s.box_h, w, h, Scaling::Nearest);
    s.scaler.configure(w, h, m.picture.w, m.picture.h, false, false);
    s.mode.assign(size_t(w) * size_t(h), 0);
  }
  for (int y = 0; y < h; ++y) {
    std::memcpy(s.mode.data() + size_t(y) * size_t(w),
                frame.rgb + size_t(y) * size_t(repeat) * size_t(w), size_t(w) * 4);
  }
  s.scaler.draw(s.mode.data(), s.box.data(), size_t(s.box_w));
  if (av.av_frame_make_writable(s.yuv) < 0) return;
  const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(s.box.data())};
  const int strides[1] = {s.box_w * 4};
  av.sws_scale(s.sws, planes, strides, 0, s.box_h, s.yuv->data, s.yuv->linesize);
  s.yuv->pts = pts;
  s.last_pts = pts;
  if (!encode(s, s.yuv)) {
    s.failed = true;
    error_ = "cannot write '" + s.out.path() + "'";
    return;
  }
  ++frames_written_;
}

namespace {

bool encode(VideoRecorder::State& s, AVFrame* frame) {
  const VideoLibrary& av = s.av;
  if (av.avcodec_send_frame(s.codec, frame) < 0) return false;
  for (;;) {
    const int rc = av.avcodec_receive_packet(s.codec, s.packet);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    av.av_packet_rescale_ts(s.packet, s.codec->time_base, s.stream->time_base);
    s.packet->stream_index = s.stream->index;
    if (av.av_interleaved_write_frame(s.format, s.packet) < 0) return false;
  }
}

}  // namespace

bool VideoRecorder::finish(pc::Picos t, bool publish) {
  if (!is_open()) return false;
  State& s = *state_;
  const VideoLibrary& av = s.av;
  (void)t;
  bool ok = !s.failed && s.started;
  if (!s.failed && !s.started)
    error_ = "cannot write '" + s.out.path() + "': no frame was recorded";
  if (ok) ok = encode(s, nullptr) && av.av_write_trailer(s.format) == 0;
  if (ok) av.avio_flush(s.io);
  if (!ok) {
    if (error_.empty()) error_ = "cannot write '" + s.out.path() + "'";
    discard();
    return false;
  }
  if (!s.out.close() || (publish && !s.out.publish(s.no_overwrite))) {
    error_ = s.out.error();
    return false;
  }
  return true;
}

bool VideoRecorder::publish() {
  if (state_ == nullptr || !state_->out.publish(state_->no_overwrite)) {
    if (state_ != nullptr) error_ = state_->out.error();
    return false;
  }
  return true;
}

void VideoRecorder::discard() {
  if (state_ != nullptr) state_->out.discard();
  state_.reset();
}

#else  // no FFmpeg libraries

bool video_recording_built_in() {
  return false;
}
struct VideoRecorder::State {};
VideoRecorder::VideoRecorder() = default;
VideoRecorder::~VideoRecorder() = default;
bool VideoRecorder::is_open() const {
  return false;
}
const std::string& VideoRecorder::path() const {
  static const std::string none;
  return none;
}
bool VideoRecorder::open(const std::string& path, int, int, bool) {
  error_ = "cannot record '" + path +
           "': video recording is not built in (this wxl was built without FFmpeg's "
           "libavcodec and libavformat); record a .gif";
  return false;
}
void VideoRecorder::add(const pc::Frame&) {}
bool VideoRecorder::finish(pc::Picos, bool) {
  return false;
}
bool VideoRecorder::publish() {
  return false;
}
void VideoRecorder::discard() {}

#endif

}  // namespace host
