#include "mci/picture_numbers.h"

#include <climits>

#include "mci/av_handles.h"

namespace win16 {
namespace {

struct ParserCloser {
  void operator()(AVCodecParserContext* p) const { av_parser_close(p); }
};
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserCloser>;

// The count starts again at an IDR picture: a key picture counted no later than anything of the
// period before opens a new period. (A key picture that continues the count, an open GOP's
// recovery point, stays in its period.)
constexpr std::int64_t kPeriodSpan = std::int64_t{1} << 32;

}  // namespace

struct PictureCounter::Parts {
  ParserPtr parser;
  av::CodecPtr codec;  // the parser reads the stream's parameter sets from here
  std::int64_t period = 0;
  int lowestInPeriod = INT_MAX;
};

bool PictureCounter::counts(AVCodecID codec) { return codec == AV_CODEC_ID_H264 || codec == AV_CODEC_ID_HEVC; }

std::unique_ptr<PictureCounter> PictureCounter::create(const AVCodecParameters& parameters) {
  if (!counts(parameters.codec_id)) return nullptr;
  auto parts = std::make_unique<Parts>();
  parts->parser.reset(av_parser_init(parameters.codec_id));
  parts->codec.reset(avcodec_alloc_context3(nullptr));
  if (!parts->parser || !parts->codec || avcodec_parameters_to_context(parts->codec.get(), &parameters) < 0)
    return nullptr;
  // Every packet is one whole picture: the parser is asked to read it, not to split a stream.
  parts->parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
  return std::unique_ptr<PictureCounter>(new PictureCounter(std::move(parts)));
}

PictureCounter::PictureCounter(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
PictureCounter::~PictureCounter() = default;

std::optional<std::int64_t> PictureCounter::orderKey(const std::uint8_t* data, int size) {
  if (!data || size <= 0) return std::nullopt;
  AVCodecParserContext* parser = parts_->parser.get();
  // The parser leaves the fields alone when it finds no picture header.
  parser->output_picture_number = INT_MIN;
  parser->key_frame = 0;
  std::uint8_t* out = nullptr;
  int outSize = 0;
  av_parser_parse2(parser, parts_->codec.get(), &out, &outSize, data, size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
  const int count = parser->output_picture_number;
  if (count == INT_MIN) return std::nullopt;
  if (parser->key_frame == 1 && count <= parts_->lowestInPeriod && parts_->lowestInPeriod != INT_MAX) {
    ++parts_->period;
    parts_->lowestInPeriod = INT_MAX;
  }
  if (count < parts_->lowestInPeriod) parts_->lowestInPeriod = count;
  return parts_->period * kPeriodSpan + (std::int64_t{count} - INT_MIN);
}

}  // namespace win16
