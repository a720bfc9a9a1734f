// The signature that opens our graphics driver file "egavga.bgi"; InitGraph
// refuses a driver file that does not start with it.
#pragma once

inline constexpr char kDriverSignature[] = "Quilmara EGAVGA graphics driver 1.0\r\n\x1a";
inline constexpr unsigned kDriverSignatureLength = sizeof kDriverSignature - 1;
