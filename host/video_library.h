// FFmpeg's libraries, opened when the first video is recorded. Linked
// normally they would load with every process, bringing over a hundred more
// shared libraries (some 50 ms and 100 M instructions of start-up, paid by
// every run, test and --help); opened here, a run that records no video
// never touches them. The headers give the types and macros; the functions
// the video writer calls are looked up once, by name, into one table, from
// the libraries of the major versions those headers describe (FFmpeg keeps
// its ABI within a major version, and the major version is in each soname).
// Only where the build found FFmpeg (WXL_HAVE_VIDEO).
#pragma once

#if WXL_HAVE_VIDEO

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace host {

// Every function the video writer calls, with the library that has it; the
// libraries in the order they are opened (each needs the ones before it).
#define WXL_VIDEO_FUNCTIONS(F)                \
  F(avutil, av_log_set_level)                 \
  F(avutil, av_strerror)                      \
  F(avutil, av_opt_set)                       \
  F(avutil, av_malloc)                        \
  F(avutil, av_freep)                         \
  F(avutil, av_frame_alloc)                   \
  F(avutil, av_frame_free)                    \
  F(avutil, av_frame_get_buffer)              \
  F(avutil, av_frame_make_writable)           \
  F(swscale, sws_getContext)                  \
  F(swscale, sws_scale)                       \
  F(swscale, sws_freeContext)                 \
  F(avcodec, avcodec_find_encoder_by_name)    \
  F(avcodec, avcodec_alloc_context3)          \
  F(avcodec, avcodec_open2)                   \
  F(avcodec, avcodec_free_context)            \
  F(avcodec, avcodec_parameters_from_context) \
  F(avcodec, avcodec_send_frame)              \
  F(avcodec, avcodec_receive_packet)          \
  F(avcodec, av_packet_alloc)                 \
  F(avcodec, av_packet_free)                  \
  F(avcodec, av_packet_rescale_ts)            \
  F(avformat, avformat_alloc_output_context2) \
  F(avformat, avformat_new_stream)            \
  F(avformat, avformat_free_context)          \
  F(avformat, avformat_write_header)          \
  F(avformat, av_interleaved_write_frame)     \
  F(avformat, av_write_trailer)               \
  F(avformat, avio_alloc_context)             \
  F(avformat, avio_context_free)              \
  F(avformat, avio_flush)

struct VideoLibrary {
#define WXL_VIDEO_POINTER(library, name) decltype(&::name) name = nullptr;
  WXL_VIDEO_FUNCTIONS(WXL_VIDEO_POINTER)
#undef WXL_VIDEO_POINTER
};

// The table, loaded by the first call (from any thread, once for the
// process; the libraries stay loaded). nullptr when a library or one of its
// functions cannot be loaded, with the dynamic loader's reason in `error`
// (the same reason on every later call).
const VideoLibrary* video_library(std::string& error);

}  // namespace host

#endif
