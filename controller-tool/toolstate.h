#pragma once
// The controller tool's program-wide state, owned by the main window and passed by reference.
// Controller values (error code, platform, zero points, memory) live in ControllerLink::state.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ToolState {
    // Download lists (slots 0..Max-1; an empty path is a free slot).
    int32_t MaxMotions = 40;
    int32_t MaxActions = 10;
    std::vector<std::string> MotionPaths, ActionPaths; // code page 949 bytes
    int32_t MotionCount = 0, ActionCount = 0;
    std::string LastMotionPath, LastActionPath;
    std::array<int32_t, 100> MotionFileSize{}, MotionPlatform{}, MotionServoCount{}, MotionSceneCount{},
        MotionRunTime{};
    std::array<int32_t, 50> ActionFileSize{}, ActionPlatform{}, ActionStatementCount{};

    // Port
    uint8_t PortOpenState = 0;
    uint8_t PortConnected = 0;

    // Self-diagnosis page
    std::array<int, 31> ServoPositions{};
    uint8_t MissingCount = 0;
    // MissingCount counts a whole pass of the running connection check (cleared when the check starts
    // and when the port opens), so the next pass may sum it up.
    bool MissingCountKnown = false;
    int AssemblyId = 0;
    int AssemblyPrevId = 0;
    int AssemblyFirstTick = 0;
    uint8_t IoCycle = 0;
    int WiggleIndex = 0;
    uint8_t DialBoundsKnown = 0;

    // Further fields of the pages go below, each block named after its page.

    // Remote-control panel: modifier in force (0 none, 1 "*", 2 "#"); never stored.
    int32_t RemoconShift = 0;
};
