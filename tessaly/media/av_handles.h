// Owners of FFmpeg's C handles, one alias each over the one owner template,
// so that every path out releases what was made.
#ifndef TESSALY_MEDIA_AV_HANDLES_H
#define TESSALY_MEDIA_AV_HANDLES_H

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "platform/kelcore/unique_handle.h"

namespace tessaly::av {

namespace release {
// A muxer's context owns the file it opened.
inline void OutputFormat(AVFormatContext* format) {
  if (format->pb != nullptr && (format->oformat->flags & AVFMT_NOFILE) == 0) avio_closep(&format->pb);
  avformat_free_context(format);
}
inline void InputFormat(AVFormatContext* format) { avformat_close_input(&format); }
inline void CodecContext(AVCodecContext* codec) { avcodec_free_context(&codec); }
inline void Frame(AVFrame* frame) { av_frame_free(&frame); }
inline void Packet(AVPacket* packet) { av_packet_free(&packet); }
inline void Scaler(SwsContext* scaler) { sws_freeContext(scaler); }
inline void Resampler(SwrContext* resampler) { swr_free(&resampler); }
}  // namespace release

using OutputFormat = kelcore::utility::UniqueHandle<AVFormatContext*, &release::OutputFormat>;
// Fill with avformat_open_input(format.out(), ...), which frees on failure.
using InputFormat = kelcore::utility::UniqueHandle<AVFormatContext*, &release::InputFormat>;
using CodecContext = kelcore::utility::UniqueHandle<AVCodecContext*, &release::CodecContext>;
using Frame = kelcore::utility::UniqueHandle<AVFrame*, &release::Frame>;
using Packet = kelcore::utility::UniqueHandle<AVPacket*, &release::Packet>;
using Scaler = kelcore::utility::UniqueHandle<SwsContext*, &release::Scaler>;
using Resampler = kelcore::utility::UniqueHandle<SwrContext*, &release::Resampler>;

// av_strerror's text for an AVERROR code.
inline std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace tessaly::av

#endif
