/*
 * Reads a progress answer. It returns false only when DecodeHeader rejects the packet. Otherwise
 * it fills the MAC and status, reads percent and stage from bytes 19 and 20, and applies the text
 * part's four keys to the record.
 */
#include "discovery/ProgressPacket.h"

#include "discovery/AnswerFields.h"
#include "discovery/TextPartReader.h"

namespace
{

const KeyRule ProgressKeys[] = {
    {"DEV_ID", AnswerFields::DevId},
    {"MOD_ID", AnswerFields::ModId},
    {"URL", AnswerFields::Url},
    {"ERROR", AnswerFields::Error},
};

} // namespace

bool ProgressPacket::Parse(const uint8_t* data, size_t count, NAS& record, int& progress, int& stage)
{
    if (!DecodeHeader(data, count, FixedPartSize))
        return false;
    AnswerFields::ReadMacAndStatus(data, record);
    progress = data[19];
    stage = data[20];
    TextPartReader::Apply(TextStart(data, FixedPartSize), TextSize(FixedPartSize), ProgressKeys, record);
    return true;
}
