#pragma once

#include <QMainWindow>

namespace tobaru {

// The one main window: the sidebar and detail split, with the gate over it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace tobaru
