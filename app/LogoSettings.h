#pragma once

// The registration details the logo's notice shows under the logo. An empty
// value leaves its line out; with all four empty there is no notice.
namespace logosettings {

inline constexpr const char* softwareRegistrationNumber = "2024SR0000000";
inline constexpr const char* rightsHolder = "Salon Games Studio";
inline constexpr const char* publisher = "Salon Games Publishing";
inline constexpr const char* networkCultureLicenceNumber = "0000-000";

}  // namespace logosettings
