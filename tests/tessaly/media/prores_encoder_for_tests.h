// libavcodec's prores_aw opened as a leader file opens it (4:2:2 HQ, one
// thread), for the tests of pictures coded in strips.
#ifndef TESTS_TESSALY_MEDIA_PRORES_ENCODER_FOR_TESTS_H
#define TESTS_TESSALY_MEDIA_PRORES_ENCODER_FOR_TESTS_H

extern "C" {
#include <libavutil/opt.h>
}

#include <stdexcept>

#include "tessaly/media/av_handles.h"
#include "tessaly/units/units.h"

namespace tessaly::testing {

inline constexpr AVRational kProresFrame{1001, 30000};

// vendor: the tag in each frame's header; 4:4:4 pictures in 4444.
inline media::CodecContext OpenProres(FrameSize size, const char* vendor = "apl0",
                                      AVPixelFormat format = AV_PIX_FMT_YUV422P10LE) {
  const AVCodec* encoder = avcodec_find_encoder_by_name("prores_aw");
  if (encoder == nullptr) throw std::runtime_error("no prores_aw");
  media::CodecContext codec(avcodec_alloc_context3(encoder));
  codec->width = size.width;
  codec->height = size.height;
  codec->pix_fmt = format;
  codec->time_base = kProresFrame;
  codec->flags |= AV_CODEC_FLAG_BITEXACT;
  codec->thread_count = 1;
  media::CheckAv(av_opt_set(codec.get(), "profile", format == AV_PIX_FMT_YUV444P10LE ? "4" : "3", AV_OPT_SEARCH_CHILDREN),
                 "profile");
  media::CheckAv(av_opt_set(codec.get(), "vendor", vendor, AV_OPT_SEARCH_CHILDREN), "vendor");
  media::CheckAv(avcodec_open2(codec.get(), encoder, nullptr), "cannot open prores_aw");
  return codec;
}

}  // namespace tessaly::testing

#endif
