#pragma once

// The identity the instrument program reports and the editor expects, kept in one place so that
// the two sides never disagree.

namespace Corvane::ProductIdentity
{
/** The product's name. */
inline constexpr const char* productName = "sonavex";
/** The prefix of the DNS-SD service name the instrument announces itself under. */
inline constexpr const char* instrumentName = "Zubi sonavex";
/** The model code the instrument reports as its product name code. */
inline constexpr const char* modelCode = "SNVX";
/** The version the instrument reports. */
inline constexpr const char* productVersion = "2.1.0";
/** The lowest instrument version the editor accepts. */
inline constexpr const char* minimumVersion = "2.1.0";
/** The request port the editor connects to; notifications come from the next one. */
inline constexpr int instrumentPort = 50000;
/** The UUID of the instrument's write-protected default performance, which an empty set-list
    slot names. */
inline constexpr const char* defaultPerformanceUuid = "3f0c9a2e-7d41-4b6a-9c58-1e2d3f4a5b6c";
} // namespace Corvane::ProductIdentity
