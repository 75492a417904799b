#pragma once

// Milliseconds of one `quorix-cli send` of the start configuration to `devices` simulated
// devices paced at 19200 baud (COM1..COMn), the whole program run; negative when it failed.
double CliSendMs(int devices);
