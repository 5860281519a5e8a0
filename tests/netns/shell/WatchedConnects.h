#pragma once

#include "discovery/LodestarController.h"
#include "platform/ConnectAttempt.h"

#include <map>
#include <memory>
#include <string>

// The program's reachability connects, made as the program makes them and
// watched: a test can tell that the test of a device is still under way (its
// connect neither ended nor given up). Puts the program's own connects back
// when it goes.
class WatchedConnects {
public:
    explicit WatchedConnects(LodestarController& controller)
        : controller(controller), real(controller.GetConnector()), underWay(std::make_shared<Counts>())
    {
        controller.SetConnector([real = real, underWay = underWay](const std::string& local, const std::string& host) {
            return std::make_unique<Watched>(real(local, host), underWay, host);
        });
    }
    ~WatchedConnects() { controller.SetConnector(real); }
    WatchedConnects(const WatchedConnects&) = delete;
    WatchedConnects& operator=(const WatchedConnects&) = delete;

    bool UnderWay(const std::string& host) const
    {
        const auto found = underWay->find(host);
        return found != underWay->end() && found->second > 0;
    }

private:
    using Counts = std::map<std::string, int>;

    class Watched : public ConnectAttempt {
    public:
        Watched(std::unique_ptr<ConnectAttempt> attempt, std::shared_ptr<Counts> underWay, std::string host)
            : attempt(std::move(attempt)), underWay(std::move(underWay)), host(std::move(host))
        {
            ++(*this->underWay)[this->host];
        }
        ~Watched() override { End(); }
        Outcome Check() override
        {
            const Outcome outcome = attempt->Check();
            if (outcome != Outcome::Pending)
                End();
            return outcome;
        }
        int Error() const override { return attempt->Error(); }

    private:
        void End()
        {
            if (!ended)
                --(*underWay)[host];
            ended = true;
        }

        std::unique_ptr<ConnectAttempt> attempt;
        std::shared_ptr<Counts> underWay;
        std::string host;
        bool ended = false;
    };

    LodestarController& controller;
    LodestarController::Connector real;
    std::shared_ptr<Counts> underWay;
};
