// The help and support hub: contact, the four help areas, the newest support
// ticket with the sheet of all tickets and the new-ticket form, and popular
// topics.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/help/presentation/providers/help_provider.h"
#include "platform/state/provider_container.h"

class QVBoxLayout;
class QLabel;

namespace zk {

class ModalOverlay;
class AppTextField;
class AppButton;

class HelpSupportScreen : public QWidget {
  Q_OBJECT
 public:
  explicit HelpSupportScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~HelpSupportScreen() override;

  // The form and the sheet while open (tests).
  ModalOverlay* ticketForm() const;
  ModalOverlay* allTicketsSheet() const;

  void showNewTicketDialog();
  void showAllTicketsSheet();

 private:
  void onState(const HelpState& state);
  void rebuildTicketSection();
  void rebuildSheet();
  void rebuildFaq();
  QWidget* ticketCard(const SupportTicket& ticket, QWidget* parent);
  void showTicketDetails(const SupportTicket& ticket);
  void showSnackbar(const QString& message);
  void makePhoneCall();
  void openWhatsApp();
  void sendEmail();
  QString backFallback() const;
  void handleBack();
  QCoro::Task<void> submitTicket();

  ProviderContainer& container_;
  std::shared_ptr<HelpController> controller_;
  bool hasService_ = false;
  HelpState state_;
  std::optional<int> expandedFaq_;

  QWidget* ticketSection_ = nullptr;
  QVBoxLayout* ticketBody_ = nullptr;
  QVBoxLayout* faqBody_ = nullptr;
  QPointer<ModalOverlay> form_;
  QPointer<ModalOverlay> sheet_;
  QVBoxLayout* sheetBody_ = nullptr;
  QPointer<AppTextField> subject_;
  QPointer<AppTextField> description_;
  QPointer<AppButton> submit_;
  QPointer<QLabel> formError_;
  bool submitting_ = false;
};

}  // namespace zk
