/*
 * Answers single connectivity queries and pushes changes to listeners. Both take the reachability
 * and medium from QNetworkInformation and map them to a list of channel constants. An empty list
 * means no reading: a query reports it as a failure, a broadcast skips it. The event channel's
 * handler shares ownership of the listener state, while the cancel functions hold it weakly and do
 * nothing once it is gone.
 */
#include "plugins/connectivity_plugin.h"

#include <QHash>
#include <QObject>

#include <memory>

#include "host_api/native_channels.h"

namespace korvane::host {
namespace {

using Reachability = QNetworkInformation::Reachability;
using TransportMedium = QNetworkInformation::TransportMedium;

// Holds the listeners of the change channel for as long as the channel lives.
class ConnectivityState : public QObject {
 public:
  ConnectivityState() {
    // The backend is shared by the whole process, so one loaded earlier is kept. If none can be
    // loaded, listeners are still accepted but hear nothing.
    if (QNetworkInformation::instance() == nullptr) {
      QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    if (information == nullptr) return;
    connect(information, &QNetworkInformation::reachabilityChanged, this, [this] { broadcast(); });
    connect(information, &QNetworkInformation::transportMediumChanged, this, [this] { broadcast(); });
  }

  static QStringList currentReading() {
    const QNetworkInformation* information = QNetworkInformation::instance();
    if (information == nullptr) return {};
    return connectivityReading(information->reachability(), information->transportMedium());
  }

  int addListener(EventSink sink) {
    // Ids are not reused after removal, so a repeated cancel cannot remove a newer listener.
    const int id = m_nextId++;
    m_listeners.insert(id, std::move(sink));
    return id;
  }
  void removeListener(int id) { m_listeners.remove(id); }

 private:
  void broadcast() {
    const QStringList reading = currentReading();
    if (reading.isEmpty()) return;
    // A listener may cancel itself while being told.
    const auto listeners = m_listeners;
    // Because the loop runs over the copy, a listener removed by an earlier one is still told in
    // this round.
    for (const EventSink& sink : listeners) sink(reading);
  }

  QHash<int, EventSink> m_listeners;
  int m_nextId = 0;
};

}  // namespace

QStringList connectivityReading(Reachability reachability, TransportMedium medium) {
  switch (reachability) {
    case Reachability::Unknown:
      return {};
    case Reachability::Disconnected:
      return {channels::kConnectionNone};
    // Any of these counts as connected, even without proven internet access, and the medium
    // decides the answer: Site with WiFi gives the wifi constant, Local with an unknown medium
    // gives the "other" one.
    case Reachability::Local:
    case Reachability::Site:
    case Reachability::Online:
      break;
  }
  switch (medium) {
    case TransportMedium::WiFi:
      return {channels::kConnectionWifi};
    case TransportMedium::Ethernet:
      return {channels::kConnectionEthernet};
    case TransportMedium::Cellular:
      return {channels::kConnectionMobile};
    case TransportMedium::Bluetooth:
      return {channels::kConnectionBluetooth};
    case TransportMedium::Unknown:
      break;
  }
  return {channels::kConnectionOther};
}

void registerConnectivityPlugin(PluginRegistrar* registrar) {
  auto state = std::make_shared<ConnectivityState>();

  MethodChannel channel;
  channel.setMethod(channels::kConnectivityCheck, [](const ChannelArguments&) {
    const QStringList reading = ConnectivityState::currentReading();
    if (reading.isEmpty()) {
      return MethodChannel::failed(channels::kNotAvailable, QStringLiteral("connectivity cannot be read here"));
    }
    return MethodChannel::succeeded(reading);
  });
  registrar->messenger->registerChannel(channels::kConnectivity, std::move(channel));

  registrar->messenger->registerEventChannel(channels::kConnectivityChanges, [state](EventSink onEvent) {
    // Subscribing sends no initial reading; a listener hears only later changes and has to use the
    // check method for the present state.
    const int id = state->addListener(std::move(onEvent));
    std::weak_ptr<ConnectivityState> weak = state;
    return std::function<void()>([weak, id] {
      if (const auto alive = weak.lock()) alive->removeListener(id);
    });
  });
}

}  // namespace korvane::host
