// Owners for FFmpeg's C handles, each released exactly once on every path.
// libav's release functions take the address of the pointer; the adapters
// below let the one owner template hold them by value.
#ifndef TESSALY_MEDIA_AV_HANDLES_H
#define TESSALY_MEDIA_AV_HANDLES_H

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/sha.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <stdexcept>
#include <string>

#include "platform/kelcore/unique_handle.h"
#include "tessaly/base/system_error_text.h"

namespace tessaly::media {

namespace release {
inline void CloseInput(AVFormatContext* context) { avformat_close_input(&context); }
inline void FreeCodec(AVCodecContext* context) { avcodec_free_context(&context); }
inline void FreeFrame(AVFrame* frame) { av_frame_free(&frame); }
inline void FreePacket(AVPacket* packet) { av_packet_free(&packet); }
inline void FreeParameters(AVCodecParameters* parameters) { avcodec_parameters_free(&parameters); }
inline void FreeSha(AVSHA* sha) { av_free(sha); }
inline void FreeResampler(SwrContext* context) { swr_free(&context); }
// An output file's context, with the file it opened (one it was handed is its owner's).
inline void CloseOutput(AVFormatContext* context) {
  if (!(context->oformat->flags & AVFMT_NOFILE) && !(context->flags & AVFMT_FLAG_CUSTOM_IO)) avio_closep(&context->pb);
  avformat_free_context(context);
}
// An I/O context over the caller's own callbacks, with its buffer.
inline void FreeCustomIo(AVIOContext* context) {
  av_freep(&context->buffer);
  avio_context_free(&context);
}
}  // namespace release

using InputFormat = kelcore::utility::UniqueHandle<AVFormatContext*, &release::CloseInput>;
using OutputFormat = kelcore::utility::UniqueHandle<AVFormatContext*, &release::CloseOutput>;
using CustomIo = kelcore::utility::UniqueHandle<AVIOContext*, &release::FreeCustomIo>;
using CodecContext = kelcore::utility::UniqueHandle<AVCodecContext*, &release::FreeCodec>;
using FramePtr = kelcore::utility::UniqueHandle<AVFrame*, &release::FreeFrame>;
using PacketPtr = kelcore::utility::UniqueHandle<AVPacket*, &release::FreePacket>;
using CodecParameters = kelcore::utility::UniqueHandle<AVCodecParameters*, &release::FreeParameters>;
using Sha = kelcore::utility::UniqueHandle<AVSHA*, &release::FreeSha>;
using Scaler = kelcore::utility::UniqueHandle<SwsContext*, &sws_freeContext>;
using Resampler = kelcore::utility::UniqueHandle<SwrContext*, &release::FreeResampler>;

// libav's text for an error code, for one-line messages; a codec that could
// not start its threads is said to have met the system's limit.
inline std::string AvErrorText(int code) {
  if ((code == AVERROR(EAGAIN) || code == AVERROR_EXTERNAL) && NoThreadStarts()) return kNoThreadStarts;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Throws one line for a failed libav call, "what: why"; a call that could not
// allocate says that memory ran out, which libav's own text leaves unclear.
inline void CheckAv(int result, const std::string& what) {
  if (result == AVERROR(ENOMEM)) throw std::runtime_error("memory ran out: " + what);
  if (result == AVERROR(EFBIG)) throw std::runtime_error(what + ": " + SystemErrorText(EFBIG));
  if (result < 0) throw std::runtime_error(what + ": " + AvErrorText(result));
}

// libavcodec's encoder of that name; throws one line when this FFmpeg lacks it.
inline const AVCodec* FindEncoder(const char* name) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(name);
  if (encoder == nullptr) throw std::runtime_error(std::string("this FFmpeg has no ") + name + " encoder");
  return encoder;
}

}  // namespace tessaly::media

#endif
