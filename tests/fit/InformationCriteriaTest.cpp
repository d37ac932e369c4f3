// AIC, BIC and AICc against R 4.2: for x = 1..6, y = 1 3 2 5 4 6,
//   Rscript -e 'f <- lm(c(1,3,2,5,4,6) ~ I(1:6)); sprintf("%.10f %.10f", AIC(f), BIC(f))'
// gives 20.2414287497 and 19.6167071574 (SSE 26.4 / 7, N 6, two free
// coefficients, k 3 with the variance); AICc
// adds 2 * 3 * 4 / (6 - 3 - 1) = 12.

#include <gtest/gtest.h>

#include "fit/InformationCriteria.h"

using namespace dopas::fit;

TEST(InformationCriteria, AgreeWithRsLinearModel) {
    const double sse = 3.7714285714285714;  // 26.4 / 7
    ASSERT_TRUE(Aic(6, sse, 2).has_value());
    EXPECT_NEAR(*Aic(6, sse, 2), 20.2414287497, 1e-9);
    EXPECT_NEAR(*Bic(6, sse, 2), 19.6167071574, 1e-9);
    EXPECT_NEAR(*Aicc(6, sse, 2), 20.2414287497 + 12, 1e-9);
}

TEST(InformationCriteria, AbsentWhereTheyDoNotExist) {
    EXPECT_FALSE(Aic(5, 0.0, 2).has_value());   // exact fit
    EXPECT_FALSE(Bic(5, 0.0, 2).has_value());
    EXPECT_FALSE(Aicc(4, 1.0, 2).has_value());  // N - k - 1 = 0
    EXPECT_TRUE(Aic(4, 1.0, 2).has_value());
}
