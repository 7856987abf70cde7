#pragma once
#include <cstdint>

namespace Bedrock {

// A message between the two machines: an identifier byte and a packed payload.
class NetworkMessage {
public:
    uint8_t id = 0;
};

}  // namespace Bedrock
