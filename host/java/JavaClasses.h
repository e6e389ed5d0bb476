#pragma once

// Class paths of the Java side that native code names. The bridge class is
// part of the protocol; the others are this project's own host classes.
namespace javaclasses {

inline constexpr const char* kBridge = "rx/utils/RXUtils";
inline constexpr const char* kHostActivity = "salon/host/SalonActivity";
inline constexpr const char* kBridgePeer = "salon/host/BridgePeer";
// The renderer whose surface entry starts the game.
inline constexpr const char* kRenderer = "salon/host/SalonRenderer";

}  // namespace javaclasses
