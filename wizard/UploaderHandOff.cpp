/*
 * Keeps one process-wide hand-off that Use sets and Current reads back.
 */
#include "wizard/UploaderHandOff.h"

namespace {

UploaderHandOff* current = nullptr;

} // namespace

void UploaderHandOff::Use(UploaderHandOff* handOff)
{
    current = handOff;
}

UploaderHandOff* UploaderHandOff::Current()
{
    return current;
}
