/*
 * Parses the initialisation answer. After the header check against its 8-byte fixed part, the MAC
 * and status are read, and byte 19 (header 12 plus 7) gives the disk-initialisation flag. Four
 * description keys are then applied.
 */
#include "discovery/InitSystemRespPacket.h"

#include "discovery/AnswerFields.h"
#include "discovery/NAS.h"
#include "discovery/TextPartReader.h"

namespace
{

const KeyRule InitKeys[] = {
    {"DEV_ID", AnswerFields::DevId},
    {"MOD_ID", AnswerFields::ModId},
    {"URL", AnswerFields::Url},
    {"ERROR", AnswerFields::Error},
};

} // namespace

bool InitSystemRespPacket::Parse(const uint8_t* data, size_t count, NAS& record)
{
    if (!DecodeHeader(data, count, FixedPartSize))
        return false;
    AnswerFields::ReadMacAndStatus(data, record);
    record.initHdd = data[19];
    TextPartReader::Apply(TextStart(data, FixedPartSize), TextSize(FixedPartSize), InitKeys, record);
    return true;
}
