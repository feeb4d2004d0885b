#pragma once
// What the game asks of the platform beyond the scene: the application's
// package identifier and opening a web address.
#include <string>

namespace Platform {
// Where the game runs: the authoring editor (0, where debug tools show) or a
// player build; a desktop build is a player, neither phone platform (tests
// may pretend to be one).
constexpr int kEditorPlatform = 0;
constexpr int kAndroidPlatform = 1;
constexpr int kIOSPlatform = 2;
constexpr int kDesktopPlatform = 13;
int RunningPlatform();
void SetRunningPlatform(int code);

// The identifier of this build; a platform setting, not a player setting.
const std::string& PackageIdentifier();
void SetPackageIdentifier(std::string id);

// Hands the address to the desktop's opener (xdg-open, as a single argument,
// never through a shell). Without a desktop (no DISPLAY / WAYLAND_DISPLAY, or
// no xdg-open on PATH) it only logs "Open URL: " followed by the address.
// True when an opener was started.
bool OpenURL(const std::string& url);
// Whether this platform has something that opens such an address: a phone
// opens its store's own addresses; a desktop opens web and file addresses
// when it has an opener.
bool CanOpenURL(const std::string& url);
}  // namespace Platform
