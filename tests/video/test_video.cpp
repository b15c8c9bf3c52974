// Video recordings decoded back: the box's size, one picture per changed
// frame at the mode's own times (70.086 Hz kept as timestamps), and the
// pictures close to the nearest-pixel scaling of the scan-out (the codecs
// are lossy). Without FFmpeg's libraries, the option says it is not built in.
#include <gtest/gtest.h>

#include <cmath>

#include "decode.h"
#include "host/monitor_picture.h"
#include "run_wxl.h"

#if WXL_HAVE_VIDEO
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#endif

namespace {

host_test::RunResult wxl(std::vector<std::string> args, const std::string& cwd) {
  host_test::RunRequest spec;
  spec.args = std::move(args);
  spec.cwd = cwd;
  spec.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  return host_test::run_wxl(spec);
}

#if WXL_HAVE_VIDEO

struct DecodedVideo {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<double> seconds;  // each picture's time
  host::Picture last;           // the last picture, as 0x00RRGGBB
};

DecodedVideo decode_video(const std::string& path) {
  DecodedVideo v;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return v;
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return v;
  AVStream* stream = format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, stream->codecpar);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  v.width = ctx->width;
  v.height = ctx->height;
  const auto take = [&]() {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      v.seconds.push_back(double(frame->best_effort_timestamp) * av_q2d(stream->time_base));
      SwsContext* sws =
          sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                         frame->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
      v.last.width = static_cast<uint16_t>(frame->width);
      v.last.height = static_cast<uint16_t>(frame->height);
      v.last.rgb.assign(size_t(frame->width) * size_t(frame->height), 0);
      uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(v.last.rgb.data())};
      const int strides[1] = {frame->width * 4};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
      sws_freeContext(sws);
      for (uint32_t& c : v.last.rgb) c &= 0xFFFFFF;
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index) avcodec_send_packet(ctx, packet);
    av_packet_unref(packet);
    take();
  }
  avcodec_send_packet(ctx, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
  v.ok = !v.seconds.empty();
  return v;
}

TEST(WxlVideo, RecordingsDecodeToTheBoxAtTheModesOwnTimes) {
  // The bound on the mean error per channel: H.264 at its settings keeps
  // the shapes' edges closer (4.5 measured) than real-time VP9 (7.6).
  const struct {
    const char* name;
    double error_bound;
  } cases[] = {{"v.mp4", 6.0}, {"v.webm", 10.0}};
  for (const auto& c : cases) {
    const char* name = c.name;
    SCOPED_TRACE(name);
    const std::string dir = host_test::make_temp_dir();
    const host_test::RunResult r = wxl({"--headless", "--keys", "2.5s a 1s", "--seconds", "4",
                                        "--record", name, "--screenshot", "s.png"},
                                       dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const DecodedVideo v = decode_video(dir + "/" + name);
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.width, 640);
    EXPECT_EQ(v.height, 480);
    ASSERT_GE(v.seconds.size(), 60u);
    // Every picture at a whole number of 70.086 Hz frames from the first,
    // to the container's clock (WebM counts milliseconds).
    const double period = 1.0 / 70.086;
    for (size_t i = 1; i < v.seconds.size(); ++i) {
      const double frames = (v.seconds[i] - v.seconds[0]) / period;
      ASSERT_LE(std::fabs(frames - std::round(frames)) * period, 0.0006) << "picture " << i;
      ASSERT_GT(v.seconds[i], v.seconds[i - 1]);
    }
    // The last picture: the screenshot, nearest pixels into the box.
    const host_test::DecodedPng png = host_test::decode_png(dir + "/s.png");
    ASSERT_TRUE(png.ok);
    const host::Picture want =
        host::monitor_picture(png.picture, 640, 480, host::Scaling::Nearest, false);
    ASSERT_EQ(want.rgb.size(), v.last.rgb.size());
    double error = 0;
    for (size_t i = 0; i < want.rgb.size(); ++i) {
      for (int shift : {0, 8, 16}) {
        error +=
            std::abs(int((want.rgb[i] >> shift) & 0xFF) - int((v.last.rgb[i] >> shift) & 0xFF));
      }
    }
    EXPECT_LT(error / double(want.rgb.size() * 3), c.error_bound) << "mean error per channel";
  }
}

#else

TEST(WxlVideo, WithoutTheLibrariesTheOptionSaysItIsNotBuiltIn) {
  const std::string dir = host_test::make_temp_dir();
  const host_test::RunResult r = wxl({"--headless", "--record", "v.webm", "--frames", "5"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not built in"), std::string::npos) << r.err;
}

#endif

}  // namespace
