#include "levelflow/GamePlayHandler.h"

#include "state/GameManager.h"

void GamePlayHandler::OnCreate() { GameManager::Instance()._gamePlayHandler = this; }
