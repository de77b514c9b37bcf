#pragma once
// Channel names shared by the plug-ins and the application library's clients.

namespace tolven::channels {
inline constexpr const char *kConnectivity = "tolven/connectivity";
inline constexpr const char *kConnectivityEvents = "tolven/connectivity/events";
inline constexpr const char *kPackageInfo = "tolven/package_info";
inline constexpr const char *kPathProvider = "tolven/path_provider";
inline constexpr const char *kShare = "tolven/share";
inline constexpr const char *kPreferences = "tolven/preferences";
inline constexpr const char *kSqlite = "tolven/sqlite";
inline constexpr const char *kUrlLauncher = "tolven/url_launcher";
} // namespace tolven::channels
