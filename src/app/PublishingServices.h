#pragma once

// Connects the publishing windows to the rest of the program: "Publish..."
// and File > "Publish Verification File..." of the main window, the settings
// window's sign-in page and its listing of hosting sites, and the desktop's
// boxes and dialogs.

namespace PublishingServices
{
void install();
} // namespace PublishingServices
