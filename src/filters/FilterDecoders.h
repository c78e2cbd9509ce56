#pragma once

// Teaches the settings store the filter elements ("filter", "filterset",
// "presets"). Start-up calls it before the settings load, so "All_Presets"
// survives a load and save.

namespace FilterDecoders
{
void registerAll();
}
