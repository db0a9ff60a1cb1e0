#pragma once

// RequestToken: "answers from an earlier request are dropped", and "answers that come after the owner is gone are
// dropped", in one member. The owner keeps the token; each request takes a Ticket, which the answer's callback carries
// (by value: it is safe to copy anywhere and to outlive the token). A ticket is current until the owner renews the
// token for a newer request, drops it, or is destroyed; from then on it reads false for good. A lifetime ticket is
// current for as long as the token lives, renewed or not. A ticket never keeps the owner alive and never reads memory
// of it.
//
//     void Panel_Detail::Show(std::string name) {
//         auto ticket = m_Requests.Renew();                       // the previous Show's answers are dropped
//         Load(name, [this, ticket](Image image) { if (ticket) Apply(image); });
//     }
//     m_OnSaved = Delegate<void()>::Bind(m_Requests, [this] { Refresh(); }); // skipped once the owner is gone
//
// A token that is never renewed is the lifetime of an owner that is not Tracked (a proxy, a procedure). Moving a
// token hands its tickets over; the moved-from token starts afresh. Tokens are not copied. Main thread only.

#include <cstdint>
#include <memory>

namespace engine {

class RequestToken {
public:
    /// One request's claim on an answer. Default-made tickets are never current.
    class Ticket {
    public:
        Ticket() = default;

        /// True while the token lives and (unless this is a lifetime ticket) has not been renewed or dropped since
        /// this ticket was taken.
        bool IsCurrent() const {
            std::shared_ptr<const std::uint64_t> serial = m_Serial.lock();
            return serial && (m_Lifetime || *serial == m_Taken);
        }
        explicit operator bool() const { return IsCurrent(); }

        /// Tickets of one request are equal, current or not.
        friend bool operator==(const Ticket& a, const Ticket& b) {
            return !a.m_Serial.owner_before(b.m_Serial) && !b.m_Serial.owner_before(a.m_Serial) &&
                   a.m_Taken == b.m_Taken && a.m_Lifetime == b.m_Lifetime;
        }

        /// Which token this ticket came from: for identity only.
        const void* Identity() const { return m_Identity; }

    private:
        friend class RequestToken;
        Ticket(const std::shared_ptr<std::uint64_t>& serial, bool lifetime)
            : m_Serial(serial), m_Taken(*serial), m_Identity(serial.get()), m_Lifetime(lifetime) {}

        std::weak_ptr<const std::uint64_t> m_Serial;
        std::uint64_t m_Taken = 0;
        const void* m_Identity = nullptr;
        bool m_Lifetime = false;
    };

    RequestToken() = default;
    RequestToken(const RequestToken&) = delete;
    RequestToken& operator=(const RequestToken&) = delete;
    RequestToken(RequestToken&& other) noexcept : m_Serial(std::move(other.m_Serial)) {
        other.m_Serial = std::make_shared<std::uint64_t>(0);
    }
    RequestToken& operator=(RequestToken&& other) noexcept {
        if (this != &other) {
            m_Serial = std::move(other.m_Serial);
            other.m_Serial = std::make_shared<std::uint64_t>(0);
        }
        return *this;
    }

    /// A ticket for the request that is current now; renewing or dropping the token ends it.
    Ticket Current() const { return Ticket(m_Serial, false); }
    /// A ticket that is current for as long as this token lives, whatever it renews.
    Ticket Lifetime() const { return Ticket(m_Serial, true); }
    /// Starts a new request: every ticket taken before reads false from now on. Returns the new request's ticket.
    Ticket Renew() {
        ++*m_Serial;
        return Current();
    }
    /// Ends the current request without an answer (the owner hides, cancels or is torn down early).
    void Drop() { ++*m_Serial; }

private:
    std::shared_ptr<std::uint64_t> m_Serial = std::make_shared<std::uint64_t>(0);
};

} // namespace engine
