/*
 * Fills both score texts, then opens one banner by comparing the kill counts.
 */
#include "modes/TDMFinalScore.h"

#include "behaviours/ExtentionMethodHelper.h"

using ExtentionMethodHelper::ShowPanel;

void TDMFinalScore::OnActivate() {
  if (enemyscore) enemyscore->text = " " + std::to_string(enemykilled);
  if (friendscore) friendscore->text = " " + std::to_string(friendkilled);
  // With enemykilled 3 and friendkilled 5 the victory banner opens.
  if (enemykilled == friendkilled)
    ShowPanel(Draw);
  else if (enemykilled < friendkilled)
    ShowPanel(victory);
  else
    ShowPanel(Loser);
}
