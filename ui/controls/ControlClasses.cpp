#include "controls/ControlClasses.h"

#include "core/PluginFactory.h"

// A control family adds one row per class it makes.
const PluginClass kControlClasses[] = {
    {L"", nullptr},  // placeholder until the first control family lands; an empty tag matches no element
};
const std::size_t kControlClassCount = 0;
