// Texts come back as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> readQrCodes(const unsigned char* pixels, int width, int height, int stride, bool tryHarder) {
  const ZXing::ImageView view(pixels, width, height, ZXing::ImageFormat::Lum, stride);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(tryHarder);
  std::vector<std::string> codes;
  for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
    if (result.isValid()) codes.push_back(result.text());
  }
  return codes;
}

}  // namespace

// The reader of QR codes in 8-bit gray pixels (kits/QrCapture.cpp loads it by this name).
extern "C" __attribute__((visibility("default"))) auto vavo_read_qr_codes_v1()
    -> std::vector<std::string> (*)(const unsigned char*, int, int, int, bool) {
  return &readQrCodes;
}
