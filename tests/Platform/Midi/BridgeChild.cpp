// A device process for the bridge test: adds a port each way and answers every SysEx reversed.
#include "Platform/Midi/BridgeClient.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Platform::Midi;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <socket> <port name>\n", argv[0]);
        return 2;
    }
    const Platform::Timing timing = Platform::Timing{}.Scaled(0.5);
    BridgeClient client(timing);
    if (client.Connect(argv[1]) != MidiOk) {
        return 1;
    }
    const auto input = client.AddPort(Direction::Input, argv[2]);
    const auto output = client.AddPort(Direction::Output, argv[2]);
    if (!input || !output) {
        return 1;
    }
    // Runs until the host goes away or the test kills it.
    for (;;) {
        uint32_t port = 0;
        std::vector<uint8_t> message;
        if (!client.NextMessage(port, message, std::chrono::milliseconds(60000))) {
            return client.WaitDisconnected(std::chrono::milliseconds(0)) ? 0 : 1;
        }
        if (port != *output || message.size() < 2 || message.front() != 0xF0 || message.back() != 0xF7) {
            continue;
        }
        std::reverse(message.begin() + 1, message.end() - 1);
        client.Send(*input, message.data(), message.size());
    }
}
