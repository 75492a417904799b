// A second program writing the exchange log, for tst_exchangelogfile:
//   exchange-log-writer <path> <limit> <port> <count>
// writes record 1, says "ready" on standard output, waits for a line on standard input, then
// writes records 2..count, each in a write of its own. Record n sends "st 1 n" on <port>.
#include "exchange_log_file.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: exchange-log-writer <path> <limit> <port> <count>\n");
        return 2;
    }
    ExchangeLogFile log(argv[1], std::stoll(argv[2]));
    const int count = std::stoi(argv[4]);
    for (int number = 1; number <= count; ++number) {
        ExchangeRecord record;
        record.when = std::chrono::system_clock::now();
        record.portName = argv[3];
        record.sent = "st 1 " + std::to_string(number);
        record.answer = "OK";
        record.received = "OK\r\n";
        log.recordExchange(record);
        log.flush();
        if (!log.lastError().empty()) {
            std::fprintf(stderr, "%s\n", log.lastError().c_str());
            return 1;
        }
        if (number == 1) {
            std::printf("ready\n");
            std::fflush(stdout);
            std::string go;
            std::getline(std::cin, go);
        }
    }
    return 0;
}
